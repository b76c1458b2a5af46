/*
 * Reads and writes the fleet manager's job-list message for JobContainer. load parses the bytes
 * with QJsonDocument and turns each object element into a Job, with idOf for the id and Qt's
 * lenient toInt and toString for the rest. Only once the whole message is accepted does it store
 * the jobs, together with a text that serialize rebuilds from them. So the kept serialized form
 * follows the jobs, not the bytes that came in. Lookups by id turn their signed argument into its
 * 32-bit pattern, so ids above the signed range are still found.
 */
#include <orvek/smartsoft/JobContainer.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace orvek::smartsoft {

namespace {

const QString jobsKey = QStringLiteral("jobs");

/// The 32-bit pattern of an id given as a JSON number; 0 for anything else.
unsigned int idOf(const QJsonValue& value)
{
    const double number = value.toDouble();
    // The double must lie within the int64 range before the cast, since converting an out-of-range
    // double is undefined; NaN fails both comparisons. A missing value or one that is no number
    // gives 0.
    if (!value.isDouble() || !(number > -9.2e18 && number < 9.2e18)) {
        return 0;
    }
    // Going through int64 and then uint64 keeps the low 32 bits of the two's-complement pattern:
    // -5 becomes 4294967291 and 4000000000 stays as it is; fractions are cut toward zero.
    return static_cast<unsigned int>(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)));
}

QByteArray serialize(const std::vector<Job>& jobs)
{
    // Written by hand so that the members keep their order; QJsonObject would sort them.
    QByteArray text = "{\"jobs\":[";
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        if (i > 0) {
            text += ',';
        }
        const auto quoted = [](const QString& value) {
            // A JSON array of one string gives the string's escaped form between "[" and "]".
            const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
            return array.mid(1, array.size() - 2);
        };
        // The id prints as an unsigned number, so a job read from -5 is written as 4294967291; the
        // robot prints signed.
        text += "{\"id\":" + QByteArray::number(job.id) + ",\"robot\":" + QByteArray::number(job.robot)
            + ",\"command\":" + quoted(job.command) + ",\"state\":" + quoted(job.state) + '}';
    }
    return text + "]}";
}

} // namespace

bool Job::operator==(const Job& other) const
{
    return id == other.id && robot == other.robot && command == other.command && state == other.state;
}

// Even the empty container has its serialized form, {"jobs":[]}, so serialized() is never empty.
JobContainer::JobContainer() : serialized_(serialize({})) {}

bool JobContainer::load(const QByteArray& serialized)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(serialized, &error);
    // Bytes that do not parse, or whose top level is no object (such as "[1,2]"), return here,
    // before anything is changed.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonValue list = document.object().value(jobsKey);
    if (!list.isArray()) {
        return false;
    }
    std::vector<Job> jobs;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject job = element.toObject();
        // A robot that is missing or of another type (such as "x") reads as 0, and a command or
        // state that is no string (such as 7) reads as the empty text.
        jobs.push_back(Job{idOf(job.value(QStringLiteral("id"))), job.value(QStringLiteral("robot")).toInt(),
                           job.value(QStringLiteral("command")).toString(),
                           job.value(QStringLiteral("state")).toString()});
    }
    serialized_ = serialize(jobs);
    jobs_ = std::move(jobs);
    return true;
}

std::optional<Job> JobContainer::findJob(int id) const
{
    // The same 32-bit pattern as idOf, so findJob(-5) finds a job stored as 4294967291.
    const auto wanted = static_cast<unsigned int>(id);
    // When ids repeat, the first job in list order wins.
    const auto found = std::find_if(jobs_.begin(), jobs_.end(), [wanted](const Job& job) { return job.id == wanted; });
    if (found == jobs_.end()) {
        return std::nullopt;
    }
    return *found;
}

QString JobContainer::jobState(int id) const
{
    const std::optional<Job> job = findJob(id);
    // A missing job and a job with an empty state both give the empty text; only findJob tells
    // them apart.
    return job ? job->state : QString();
}

unsigned int JobContainer::maxJobId() const
{
    unsigned int highest = 0;
    for (const Job& job : jobs_) {
        // The comparison is unsigned, so 4000000000 beats 17; starting from 0 gives 0 for the
        // empty list.
        highest = std::max(highest, job.id);
    }
    return highest;
}

} // namespace orvek::smartsoft

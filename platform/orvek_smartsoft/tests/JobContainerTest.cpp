// The fleet's job list: loading the job-list message, finding jobs and their states, the highest id, the serialized
// form it keeps, sharing through its handle; the fleet link's value types in the value serializer; and the list model
// that shows the jobs.

#include <orvek/smartsoft/JobContainer.h>
#include <orvek/smartsoft/JobListModel.h>

#include <orvek/core/variant/Serializer.h>

#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>
#include <QVariantMap>

namespace {

using orvek::core::variant::Serializer;
using orvek::core::variant::Variant;
using orvek::smartsoft::Job;
using orvek::smartsoft::JobContainer;
using orvek::smartsoft::JobContainerData;
using orvek::smartsoft::JobList;

// The second job has its members in another order, an id above the signed 32-bit range and an
// extra member, so reading must not depend on order and must ignore unknown members.
const QByteArray twoJobs =
    R"({"jobs":[{"id":17,"robot":3,"command":"PushJob GotoPosition 17 1 3 5","state":"driving"},
                {"state":"finished","id":4000000000,"robot":2,"command":"EndJob 9","extra":[1]}]})";

TEST(JobContainerTest, ALoadedListFindsItsJobsByIdAndKnowsTheHighestId) {
    JobContainer jobs;
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_EQ(jobs.maxJobId(), 0u);
    // No job has id 0, although 0 is the default id.
    EXPECT_FALSE(jobs.findJob(0));
    EXPECT_EQ(jobs.serialized(), QByteArray(R"({"jobs":[]})"));

    ASSERT_TRUE(jobs.load(twoJobs));
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs.jobs()[0], (Job{17, 3, "PushJob GotoPosition 17 1 3 5", "driving"}));
    const auto found = jobs.findJob(17);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->jobState(), QStringLiteral("driving"));
    EXPECT_EQ(jobs.jobState(17), QStringLiteral("driving"));
    EXPECT_EQ(jobs.jobState(18), QString());
    // An id beyond the signed range is found by the same 32 bits, as a job unit keeps it.
    EXPECT_EQ(jobs.jobState(static_cast<int>(4000000000u)), QStringLiteral("finished"));
    // The comparison is unsigned, so the large id is the highest one.
    EXPECT_EQ(jobs.maxJobId(), 4000000000u);

    // The serialized form has the four members in order and reads back to the same list.
    EXPECT_EQ(jobs.serialized(),
              QByteArray(R"({"jobs":[{"id":17,"robot":3,"command":"PushJob GotoPosition 17 1 3 5","state":"driving"},)"
                         R"({"id":4000000000,"robot":2,"command":"EndJob 9","state":"finished"}]})"));
    JobContainer again;
    ASSERT_TRUE(again.load(jobs.serialized()));
    // Equality compares only the jobs; the serialized text follows from them.
    EXPECT_EQ(again, jobs);
}

TEST(JobContainerTest, OddMembersReadAsZeroOrEmptyAndABadListChangesNothing) {
    JobContainer jobs;
    // "x" as the robot reads as 0, 7 as the state reads as "", and -5 as the id reads as
    // 4294967291; the element 1 is skipped and {} becomes a default Job.
    ASSERT_TRUE(jobs.load(R"({"jobs":[{"id":-5,"robot":"x","state":7,"command":"say \"hi\""},1,{}]})"));
    ASSERT_EQ(jobs.size(), 2) << "an element that is no object is skipped";
    EXPECT_EQ(jobs.jobs()[0], (Job{4294967291u, 0, "say \"hi\"", ""}));
    EXPECT_EQ(jobs.jobs()[1], Job{});
    EXPECT_EQ(jobs.jobState(-5), QString());
    // The empty state text of the -5 job looks like "no job", but findJob still finds it.
    EXPECT_TRUE(jobs.findJob(-5));

    const JobContainer before = jobs;
    // In turn: bytes that are not JSON, a cut-off object, a top-level array, a "jobs" that is no
    // array, and an object without "jobs".
    for (const QByteArray& bad : {QByteArray(""), QByteArray("{\"jobs\":"), QByteArray("[1,2]"),
                                  QByteArray("{\"jobs\":{}}"), QByteArray("{}")}) {
        EXPECT_FALSE(jobs.load(bad)) << bad.toStdString();
        EXPECT_EQ(jobs, before);
        // The kept serialized form does not change either.
        EXPECT_EQ(jobs.serialized(), before.serialized());
    }
    ASSERT_TRUE(jobs.load(R"({"jobs":[]})"));
    EXPECT_TRUE(jobs.isEmpty());
}

TEST(JobContainerTest, AHandleCopiesItsListBeforeAChangeWhileAnotherHoldsIt) {
    JobList published(new JobContainerData);
    ASSERT_TRUE(published->container.load(twoJobs));
    // Copying the handle shares the same data and adds one to its reference count.
    const JobList reader = published;
    EXPECT_EQ(reader, published) << "one list, two handles";
    // A change through a shared handle detaches it first: the reader keeps its list.
    published->container.load(R"({"jobs":[]})");
    // Through non-const access the publishing handle now points at its own copy.
    EXPECT_NE(reader, published);
    EXPECT_EQ(reader->container.size(), 2);
    EXPECT_TRUE(published->container.isEmpty());
}

TEST(FleetValueTypesTest, TheFleetsValuesPrintAndReadBack) {
    // The types are registered when the library loads, so this call changes nothing if they are
    // already there.
    orvek::smartsoft::registerValueTypes();
    Serializer& serializer = Serializer::singleton();

    JobList list(new JobContainerData);
    ASSERT_TRUE(list->container.load(twoJobs));
    // Printing uses the registered writer, so the text is the container's serialized form.
    const std::string listText = Variant(list).toString();
    EXPECT_EQ(listText, list->container.serialized().toStdString());
    bool ok = false;
    const Variant listBack = serializer.load(listText, "joblist", &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(listBack.is<JobList>());
    EXPECT_EQ(listBack.get<JobList>()->constData()->container, list->container);
    EXPECT_EQ(Variant(JobList()).toString(), "{\"jobs\":[]}") << "a handle without a list prints the empty list";
    // Blank text reads as an empty list and counts as success.
    const Variant emptyList = serializer.load(" ", "joblist", &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(emptyList.get<JobList>()->constData()->container.isEmpty());
    EXPECT_TRUE(serializer.holdsType(emptyList, "joblist"));

    EXPECT_EQ(Variant(QSet<int>{7, -2, 4}).toString(), "(-2 4 7)");
    EXPECT_EQ(Variant(QSet<int>()).toString(), "()");
    // The duplicate 3 folds into one element.
    EXPECT_EQ(serializer.load("( 3 1 3 )", "intset", &ok), Variant(QSet<int>{1, 3}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(serializer.load("", "intset", &ok), Variant(QSet<int>()));

    const QVariantMap command{{"COMMAND", "GotoPosition"}, {"ROBOTID", 3}, {"JOBID", 17u}, {"POSITIONID", 5}};
    const std::string commandText = Variant(command).toString();
    // The keys come out sorted, and the unsigned 17u prints as a plain 17.
    EXPECT_EQ(commandText, R"({"COMMAND":"GotoPosition","JOBID":17,"POSITIONID":5,"ROBOTID":3})");
    EXPECT_EQ(serializer.load(commandText, "variantmap", &ok), Variant(command)) << "numbers compare by value";
    EXPECT_EQ(serializer.load("", "variantmap", &ok), Variant(QVariantMap()));
    EXPECT_TRUE(ok);

    for (const auto& [text, type] : std::vector<std::pair<const char*, const char*>>{
             {"{\"jobs\":", "joblist"}, {"[]", "joblist"}, {"(1 x)", "intset"}, {"(1.5)", "intset"},
             {"(1) 2", "intset"}, {"[1]", "variantmap"}, {"{\"a\":", "variantmap"}}) {
        // Each bad text gives an empty variant and clears ok: "[]" is no object, "1.5" is no int,
        // and "(1) 2" has text after the set.
        EXPECT_TRUE(serializer.load(text, type, &ok).isEmpty()) << text;
        EXPECT_FALSE(ok) << text;
    }
}

} // namespace

namespace {

using orvek::smartsoft::JobListModel;

TEST(JobListModelTest, AModelShowsOneRowPerJobAndReplacesTheWholeListOnLoad) {
    JobListModel model;
    // The spy counts resets: every successful load, and clear, gives one.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    EXPECT_EQ(model.rowCount(), 0);

    ASSERT_TRUE(model.load(twoJobs));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(resets.count(), 1);
    const QModelIndex first = model.index(0);
    EXPECT_EQ(model.data(first).toString(), QStringLiteral("#17 @3 driving: PushJob GotoPosition 17 1 3 5"));
    EXPECT_EQ(model.data(model.index(1), JobListModel::IdRole).toUInt(), 4000000000u);
    EXPECT_EQ(model.data(first, JobListModel::RobotRole).toInt(), 3);
    EXPECT_EQ(model.data(first, JobListModel::StateRole).toString(), QStringLiteral("driving"));
    EXPECT_EQ(model.data(first, JobListModel::CommandRole).toString(), QStringLiteral("PushJob GotoPosition 17 1 3 5"));
    EXPECT_FALSE(model.data(model.index(2)).isValid()) << "no third row";

    EXPECT_FALSE(model.load("no list")) << "bytes without a list leave the jobs";
    EXPECT_EQ(model.rowCount(), 2);
    // The failed load gave no reset, so the count is still 1.
    EXPECT_EQ(resets.count(), 1);

    ASSERT_TRUE(model.load(R"({"jobs":[{"id":5,"robot":1,"command":"EndJob 5","state":"finished"}]})"));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.container().jobs()[0].id, 5u);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    // Two successful loads and one clear make 3 resets.
    EXPECT_EQ(resets.count(), 3);
}

} // namespace

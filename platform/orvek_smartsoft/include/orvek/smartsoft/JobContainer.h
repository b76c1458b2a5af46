#pragma once

#include <QByteArray>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <optional>
#include <vector>

namespace orvek::smartsoft {

/// One job of the fleet manager's job list: its id, the fleet id of the robot that runs it, the command that pushed it
/// ("PushJob GotoPosition 17 1 3 5") and its state as the manager names it ("started", "driving", "finished",
/// "error", ...).
struct Job {
    /// The job id, 32 bits; a negative id in the list is taken by its 32-bit pattern.
    unsigned int id = 0;
    int robot = 0;
    QString command;
    QString state;

    /// The state text.
    const QString& jobState() const { return state; }

    bool operator==(const Job& other) const;
    bool operator!=(const Job& other) const { return !(*this == other); }
};

/// The fleet's job list as the fleet manager last sent it: a plain, copyable container of jobs in the order of the
/// message, which also keeps the list in serialized form.
///
/// The serialized form is the job-list message, a JSON object {"jobs": [{"id": 17, "robot": 3, "command": "...",
/// "state": "started"}, ...]}; `serialized` gives it in compact form with the members in this order, which `load`
/// reads back. A member of a job that is missing or of another type reads as 0 or the empty text; members besides
/// these four are ignored.
///
/// Threads: a container is a value; copies on different threads are independent.
class JobContainer {
public:
    /// The empty list.
    JobContainer();

    /// Replaces the jobs with those of a serialized list. When the bytes are no JSON object, or its "jobs" member is
    /// no array, the container stays as it was and the result is false; an element that is no object is skipped.
    bool load(const QByteArray& serialized);
    /// The list in serialized form: {"jobs":[]} for the empty list.
    const QByteArray& serialized() const { return serialized_; }

    /// The jobs in the order of the list.
    const std::vector<Job>& jobs() const { return jobs_; }
    int size() const { return static_cast<int>(jobs_.size()); }
    bool isEmpty() const { return jobs_.empty(); }

    /// The first job with that id (compared as 32 bits), or none.
    std::optional<Job> findJob(int id) const;
    /// The state text of the first job with that id; the empty text when there is none.
    QString jobState(int id) const;
    /// The highest job id of the list (compared as unsigned 32-bit numbers); 0 for the empty list.
    unsigned int maxJobId() const;

    /// The same jobs in the same order.
    bool operator==(const JobContainer& other) const { return jobs_ == other.jobs_; }
    bool operator!=(const JobContainer& other) const { return !(*this == other); }

private:
    std::vector<Job> jobs_;
    QByteArray serialized_;
};

/// A job container as shared data: the robot device publishes its job list as a `JobList`, a reference-counted,
/// copy-on-write handle, so that every reader keeps the list it took while the device loads the next one into a
/// copy of its own.
class JobContainerData : public QSharedData {
public:
    JobContainer container;
};

/// The form in which the job list travels in a value (the value type "joblist"). Two handles compare equal when
/// they refer to the same data.
using JobList = QSharedDataPointer<JobContainerData>;

/// Registers the value types of the fleet link with the value serializer: "joblist" (`JobList`, the serialized list;
/// a handle without data prints as the empty list), "intset" (`QSet<int>`, the robot ids of one state, ascending in
/// parentheses: (1 4 7)) and "variantmap" (`QVariantMap`, a fleet command, as a compact JSON object of texts,
/// numbers and flags: {"COMMAND":"EndJob","JOBID":9}). The empty text reads as the empty list, set or map. Called when
/// the library is loaded and again by whoever loads a type list that names them; registering again changes nothing.
void registerValueTypes();

} // namespace orvek::smartsoft

#pragma once

#include <orvek/smartsoft/JobContainer.h>

#include <QAbstractListModel>
#include <QByteArray>

namespace orvek::smartsoft {

/// A job list as a Qt list model, one row per job in the list's order, for views that show the fleet's jobs. The
/// model owns its container; `load` replaces the whole list (a model reset).
///
/// Row texts (the display and tool-tip roles): "#<id> @<robot> <state>: <command>", for example
/// "#17 @3 driving: PushJob GotoPosition 17 1 3 5". The job's fields are also given by their own roles.
///
/// Threads: a Qt model, for the thread it lives on.
class JobListModel : public QAbstractListModel {
    Q_OBJECT

public:
    /// The roles of the job's fields.
    enum Role { IdRole = Qt::UserRole + 1, RobotRole, CommandRole, StateRole };

    explicit JobListModel(QObject* parent = nullptr);
    ~JobListModel() override;

    /// Replaces the jobs with those of a serialized list (JobContainer::load); bytes that hold no list leave the
    /// jobs as they were and give false.
    bool load(const QByteArray& serialized);
    /// Replaces the jobs with those of the container.
    void setJobs(const JobContainer& jobs);
    /// Empties the list.
    void clear();
    const JobContainer& container() const { return jobs_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The text of a row.
    static QString text(const Job& job);

private:
    JobContainer jobs_;
};

} // namespace orvek::smartsoft

/*
 * Shows a JobContainer as a flat Qt list model with one row per job. load parses into a temporary
 * container and passes it to setJobs only on success; setJobs and clear swap in the whole
 * container inside a model reset, so views read every row again. rowCount and data index the
 * container's jobs by row.
 */
#include <orvek/smartsoft/JobListModel.h>

namespace orvek::smartsoft {

JobListModel::JobListModel(QObject* parent) : QAbstractListModel(parent) {}

JobListModel::~JobListModel() = default;

bool JobListModel::load(const QByteArray& serialized) {
    JobContainer loaded;
    // A failed parse returns before the reset begins, so views see no change and the old jobs
    // stay.
    if (!loaded.load(serialized))
        return false;
    setJobs(loaded);
    return true;
}

void JobListModel::setJobs(const JobContainer& jobs) {
    beginResetModel();
    jobs_ = jobs;
    endResetModel();
}

void JobListModel::clear() { setJobs(JobContainer()); }

// A valid parent would be a row, and rows have no children in a list.
int JobListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : jobs_.size(); }

QString JobListModel::text(const Job& job) {
    // The two-argument arg fills %3 and %4 in one pass, so a "%" in the state text is not taken as
    // a place for the command.
    return QStringLiteral("#%1 @%2 %3: %4").arg(job.id).arg(job.robot).arg(job.state, job.command);
}

QVariant JobListModel::data(const QModelIndex& index, int role) const {
    // Rows outside the list, such as row 2 of a two-job list, give an invalid QVariant.
    if (!index.isValid() || index.row() < 0 || index.row() >= jobs_.size())
        return QVariant();
    const Job& job = jobs_.jobs()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(job);
    case IdRole:
        // The id is returned as an unsigned value, so 4000000000 stays positive for toUInt.
        return job.id;
    case RobotRole:
        return job.robot;
    case CommandRole:
        return job.command;
    case StateRole:
        return job.state;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> JobListModel::roleNames() const {
    // The base class's role names are kept, and the job roles are added beside them.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names[IdRole] = "id";
    names[RobotRole] = "robot";
    names[CommandRole] = "command";
    names[StateRole] = "state";
    return names;
}

} // namespace orvek::smartsoft

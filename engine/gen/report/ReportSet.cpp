/*
 * Implements the report set. create hands out a new empty set in a shared pointer, and
 * enableReport adds or removes a section kind. Enabling a kind twice, or disabling a kind that is
 * not enabled, changes nothing.
 */
#include <engine/gen/report/ReportSet.h>

namespace lumgen {
namespace gen {
namespace report {

std::shared_ptr<ReportSet> ReportSet::create() { return std::make_shared<ReportSet>(); }

ReportSet::ReportSet() = default;
ReportSet::ReportSet(const ReportSet&) = default;
ReportSet::ReportSet(ReportSet&&) noexcept = default;
ReportSet& ReportSet::operator=(const ReportSet&) = default;
ReportSet& ReportSet::operator=(ReportSet&&) noexcept = default;
ReportSet::~ReportSet() = default;

void ReportSet::enableReport(eReport report, bool enable) {
    if (enable)
        reports_.insert(report);
    else
        reports_.erase(report);
}

} // namespace report
} // namespace gen
} // namespace lumgen

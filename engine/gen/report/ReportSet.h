#pragma once

#include <memory>
#include <set>

namespace lumgen {
namespace gen {
namespace report {

/// The sections of a generation report, in the order in which they are written.
enum eReport {
    REPORT_INFO = 0,      ///< rep:reportInfo: when the report was written
    PROJECT_INFO = 1,     ///< rep:projectInfo: the project file
    CODEGEN_INFO = 2,     ///< rep:codegenInfo: program id and output folder
    SERVICE_INTERFACE = 3 ///< rep:serviceInterface: the service variables (service level 1)
};

/// The sections a host asks the report to hold: a set of section kinds, iterated in ascending
/// order. A new set enables nothing. Copies are independent values.
class ReportSet {
public:
    using Set = std::set<eReport>;
    using const_iterator = Set::const_iterator;

    /// A new empty set.
    static std::shared_ptr<ReportSet> create();

    ReportSet();
    ReportSet(const ReportSet&);
    ReportSet(ReportSet&&) noexcept;
    ReportSet& operator=(const ReportSet&);
    ReportSet& operator=(ReportSet&&) noexcept;
    virtual ~ReportSet();

    /// Inserts the kind when `enable` is set, else removes it.
    virtual void enableReport(eReport report, bool enable);
    bool isEnabled(eReport report) const { return reports_.count(report) != 0; }

    const_iterator begin() const { return reports_.begin(); }
    const_iterator end() const { return reports_.end(); }
    static eReport reportFromIterator(const const_iterator& it) { return *it; }

private:
    Set reports_;
};

} // namespace report
} // namespace gen
} // namespace lumgen

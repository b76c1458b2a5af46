/*
 * Defines the ProjectProgram constructor and the defaulted destructors of ProjectProgram,
 * DataFlowProgram and SequenceChart.
 */
#include <engine/model/ProjectProgram.h>

namespace lumgen {
namespace model {

// Hands the parent and unit count to Program; the Observable base is default-constructed.
ProjectProgram::ProjectProgram(Program* parent, unsigned units) : Program(parent, units) {}

ProjectProgram::~ProjectProgram() = default;

DataFlowProgram::~DataFlowProgram() = default;

SequenceChart::~SequenceChart() = default;

} // namespace model
} // namespace lumgen

#pragma once

#include <engine/model/Observer.h>
#include <engine/model/Program.h>

#include <lumutil/XmlString.h>

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device

namespace model {

/// A program as its project holds it: a lockable program that observers watch. The project sends
/// its program notifications (ProgramAdded, ProgramRemoved, ExecutionSessionChanged) on the
/// program's own observable, with the program as source.
///
/// The data-flow program (lumgen::sdf::Model) and the sequence chart (lumgen::sfc::Model) derive
/// from it through DataFlowProgram and SequenceChart; the Program and Observable parts keep the
/// order in which those classes declare them.
class ProjectProgram : public Program, public observer::Observable {
public:
    explicit ProjectProgram(Program* parent = nullptr, unsigned units = 1);
    ~ProjectProgram() override;
};

/// What a project asks of its data-flow programs.
class DataFlowProgram : public ProjectProgram {
public:
    using ProjectProgram::ProjectProgram;
    ~DataFlowProgram() override;

    /// Announces a run's session (ExecutionSessionChanged 49; an empty payload when the run is over)
    /// on the program's observable (source: the program), then on each of its units (source: the
    /// unit). Each unit is told after the program's notification has returned, so the program's lock
    /// is never held while a unit's is taken (see the lock order in engine/model/Observer.h). The
    /// caller holds the program's shared lock, so that no editor changes the units meanwhile.
    virtual void announceExecutionSession(const orvek::core::variant::Variant& payload) = 0;

    /// The program's name, unique among the data-flow programs of its project.
    virtual const util::XmlString& getName() const = 0;
    /// Whether one of the program's units belongs to the device instance.
    virtual bool usesDeviceInstance(const device::model::DeviceInstance* instance) const = 0;
    /// Whether one of the program's units carries the name (the reader and writer units of a
    /// global variable carry the variable's name).
    virtual bool hasActorNamed(const util::XmlString& name) const = 0;
};

/// A sequence chart as its project holds it. The project needs nothing of a chart beyond its
/// program and its observable.
class SequenceChart : public ProjectProgram {
public:
    using ProjectProgram::ProjectProgram;
    ~SequenceChart() override;
};

} // namespace model
} // namespace lumgen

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
///
/// ExecutionSessionChanged (49) reaches a data-flow program as a notification on its observable
/// (source: the program); the program passes it on to its units.
class DataFlowProgram : public ProjectProgram {
public:
    using ProjectProgram::ProjectProgram;
    ~DataFlowProgram() override;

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

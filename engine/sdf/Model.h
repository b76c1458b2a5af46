#pragma once

#include <engine/model/ProjectProgram.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>

#include <memory>

namespace lumgen {
namespace model {
class Project;
} // namespace model

namespace sdf {

class SDFGraph;

/// A data-flow program of a project: a program (no parent, one-unit semaphore) that owns one
/// data-flow graph and carries a name unique among the project's data-flow programs.
///
/// So far the program holds its graph and answers what the project asks of it; scheduling, its
/// notifications and its XML form come with the program model proper.
class Model : public lumgen::model::DataFlowProgram, public util::SharedForThisEnabled<Model> {
public:
    /// A new empty program of the project; the name is first made unique among the project's
    /// data-flow programs. The program is not added to the project.
    static std::shared_ptr<Model> create(lumgen::model::Project* project, const util::XmlString& name);
    ~Model() override;

    const util::XmlString& getName() const override { return name_; }
    lumgen::model::Project* getProject() const { return project_; }
    const std::shared_ptr<SDFGraph>& getSDFGraph() const { return graph_; }

    /// Whether a unit of the graph belongs to the device instance.
    bool usesDeviceInstance(const device::model::DeviceInstance* instance) const override;
    /// Whether a unit of the graph bears the name.
    bool hasActorNamed(const util::XmlString& name) const override;

private:
    Model(lumgen::model::Project* project, const util::XmlString& name);

    util::XmlString name_;
    std::shared_ptr<SDFGraph> graph_;
    lumgen::model::Project* project_;
};

} // namespace sdf
} // namespace lumgen

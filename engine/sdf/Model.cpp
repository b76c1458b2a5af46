#include <engine/sdf/Model.h>

#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/SDFGraph.h>

namespace lumgen {
namespace sdf {

Model::Model(lumgen::model::Project* project, const util::XmlString& name)
    : DataFlowProgram(nullptr, 1), name_(project ? project->generateUniqueSDFName(name) : name),
      graph_(SDFGraph::create(this)), project_(project) {}

Model::~Model() = default;

std::shared_ptr<Model> Model::create(lumgen::model::Project* project, const util::XmlString& name) {
    return std::shared_ptr<Model>(new Model(project, name));
}

bool Model::usesDeviceInstance(const device::model::DeviceInstance* instance) const {
    for (SDFGraph::Vertex vertex : graph_->getGraph().vertices())
        if (vertex->bundle.actor->getDeviceInstance() == instance)
            return true;
    return false;
}

bool Model::hasActorNamed(const util::XmlString& name) const {
    for (SDFGraph::Vertex vertex : graph_->getGraph().vertices())
        if (vertex->bundle.actor->getName() == name)
            return true;
    return false;
}

} // namespace sdf
} // namespace lumgen

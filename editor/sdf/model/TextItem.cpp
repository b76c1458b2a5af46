/*
 * Holds a free text of a diagram: its string and a position. The position is snapped through the
 * model both in the constructor and on each PositionRole write, so the stored position has always
 * passed through snap. data and setData expose both values, and writeXml saves them as attributes
 * of an "md:text" element.
 */
#include <editor/sdf/model/TextItem.h>

#include <editor/Grid.h>
#include <editor/project/Texts.h>
#include <editor/sdf/model/Model.h>

#include <lumutil/gen/XMLGenerator.h>

namespace wirebench {
namespace sdf {
namespace model {

TextItem::TextItem(Model* model, ModelItem* parent, const QString& text, const QPointF& position)
    : ModelItem(model, parent, TextKind), position_(model->snap(position)), text_(text) {}

TextItem::~TextItem() = default;

std::shared_ptr<TextItem> TextItem::create(Model* model, ModelItem* parent, const QString& text,
                                           const QPointF& position) {
    return attachNew(new TextItem(model, parent, text, position));
}

QVariant TextItem::data(DataRole role) const {
    switch (role) {
    case PositionRole:
        return position_;
    case TextRole:
        return text_;
    default:
        return ModelItem::data(role);
    }
}

void TextItem::setData(const QVariant& value, DataRole role) {
    // Any role other than these two is ignored.
    if (role == PositionRole)
        position_ = model()->snap(value.toPointF());
    else if (role == TextRole)
        text_ = value.toString();
}

void TextItem::writeXml(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr&) const {
    const lumutil::gen::XMLGenerator writer(parent);
    XERCES_CPP_NAMESPACE::DOMElement* element = writer.appendElement(parent, "md:text");
    // static_cast<int> truncates toward zero, so 12.7 is written as "12" and -3.5 as "-3".
    writer.setAttribute(element, "md:x", util::XmlString(std::to_string(static_cast<int>(position_.x()))));
    writer.setAttribute(element, "md:y", util::XmlString(std::to_string(static_cast<int>(position_.y()))));
    // The text goes through project::toXmlString, while the coordinates are built with
    // std::to_string.
    writer.setAttribute(element, "md:text", project::toXmlString(text_));
}

} // namespace model
} // namespace sdf
} // namespace wirebench

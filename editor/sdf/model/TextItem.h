#pragma once

#include <editor/sdf/model/ModelItem.h>

#include <QPointF>
#include <QString>

#include <memory>

namespace wirebench {
namespace sdf {
namespace model {

/// A free comment text of a diagram (ItemKind TextKind), always placed on the diagram's grid.
///
/// Answers and accepts PositionRole (snapped to the grid when written) and TextRole.
class TextItem : public ModelItem {
public:
    /// A text attached under the parent (the texts container), its position snapped to the grid.
    static std::shared_ptr<TextItem> create(Model* model, ModelItem* parent, const QString& text,
                                            const QPointF& position);
    ~TextItem() override;

    const QPointF& position() const { return position_; }
    const QString& text() const { return text_; }

    QVariant data(DataRole role) const override;
    void setData(const QVariant& value, DataRole role) override;
    /// "md:text" with "md:x" and "md:y" (the position cut to whole numbers) and "md:text".
    void writeXml(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session) const override;

private:
    TextItem(Model* model, ModelItem* parent, const QString& text, const QPointF& position);

    QPointF position_;
    QString text_;
};

} // namespace model
} // namespace sdf
} // namespace wirebench

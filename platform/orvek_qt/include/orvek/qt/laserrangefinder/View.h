#pragma once

#include <QGraphicsView>

namespace orvek {
namespace qt {
namespace laserrangefinder {

/// A view of a laser-scan scene (Scene, AnalysisScene): drawn antialiased, panned by dragging; the mouse wheel
/// zooms about the point under the mouse. fit shows the scene's whole rectangle; resetMatrix goes back to the
/// original size (one scene unit per pixel: 1 m as 100 pixels) with the scanner in the middle.
class View : public QGraphicsView {
    Q_OBJECT

public:
    explicit View(QWidget* parent = nullptr);
    explicit View(QGraphicsScene* scene, QWidget* parent = nullptr);
    ~View() override;

    /// The view's current scale: pixels per scene unit.
    double currentScale() const;

public slots:
    /// Scales the view so that the scene's rectangle fills it, keeping its proportions.
    void fit();
    /// The original size, centred on the scanner.
    void resetMatrix();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void setUp();
};

} // namespace laserrangefinder
} // namespace qt
} // namespace orvek

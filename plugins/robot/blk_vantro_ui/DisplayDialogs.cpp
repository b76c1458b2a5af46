// The robot units' display dialogs.

#include "DisplayDialogs.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/core/LaserScanMessage.h>
#include <orvek/qt/laserrangefinder/AnalysisScene.h>
#include <orvek/qt/laserrangefinder/Scene.h>
#include <orvek/qt/laserrangefinder/View.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrounits {

using orvek::core::LaserScanMessage;
using orvek::core::Variant;

namespace {

// Both laser dialogs convert the scan here, whether it comes from the finder's output or the
// analysis's input.
LaserScanMessage scanOf(const Variant& value) { return value.value<LaserScanMessage>(); }

/// The two buttons that fit the view to its scan and bring back its original size, in a row with a stretch.
QHBoxLayout* viewButtons(QWidget* parent, QPushButton*& fit, QPushButton*& original,
                         orvek::qt::laserrangefinder::View* view) {
    // The buttons are created without text because translate() sets it. Their object names let
    // them be found by name.
    fit = new QPushButton(parent);
    fit->setObjectName(QStringLiteral("fitButton"));
    original = new QPushButton(parent);
    original->setObjectName(QStringLiteral("originalSizeButton"));
    // Connected directly to the view's slots, so fitting and resetting need no dialog code.
    QObject::connect(fit, &QPushButton::clicked, view, &orvek::qt::laserrangefinder::View::fit);
    QObject::connect(original, &QPushButton::clicked, view, &orvek::qt::laserrangefinder::View::resetMatrix);
    auto* row = new QHBoxLayout;
    row->addWidget(fit);
    row->addWidget(original);
    row->addStretch();
    return row;
}

} // namespace

// ---- laser range finder ----

LaserRangeFinder::LaserRangeFinder(plugin::gui::UnitDelegate& delegate, QWidget* parent)
    : UnitDialog(delegate, parent) {
    glareLabel_ = new QLabel(this);
    glareBox_ = new QSpinBox(this);
    // This object name makes connectSlotsByName at the end of the constructor hook up
    // on_glare_intensity_spinbox_valueChanged. Renaming the spin box breaks that link.
    glareBox_->setObjectName(QStringLiteral("glare_intensity_spinbox"));
    glareBox_->setRange(0, 65535);
    scene_ = new orvek::qt::laserrangefinder::Scene(this);
    view_ = new orvek::qt::laserrangefinder::View(scene_, this);
    view_->setObjectName(QStringLiteral("scanView"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(glareLabel_, glareBox_);
    form->addRow(viewButtons(this, fitButton_, originalButton_, view_));
    layout->addLayout(form);
    layout->addWidget(view_);

    // The box gets its start value before the slots are connected, so filling it does not write
    // the input back to the unit.
    glareBox_->setValue(readInput("glare_intensity").toInt());
    scene_->setScan(scanOf(readOutput("scan")));
    // Depth 1 asks only for the newest scan, which is all that update() shows.
    getDelegate().registerOutput("scan", 1);
    // This must stay last, after every named child exists and holds its start value.
    QMetaObject::connectSlotsByName(this);
}

LaserRangeFinder::~LaserRangeFinder() = default;

// Every change of the box is stored as the unit's input. update() never touches the box.
void LaserRangeFinder::on_glare_intensity_spinbox_valueChanged(int value) {
    writeInput("glare_intensity", Variant(value));
}

// When the bundle has no scan history, the scene keeps the scan it shows.
void LaserRangeFinder::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getOutputHistory("scan"))
        scene_->setScan(scanOf(history->last()));
}

void LaserRangeFinder::translate() {
    fitButton_->setText(trans(QStringLiteral("Fit")));
    originalButton_->setText(trans(QStringLiteral("Original size")));
    // This dialog's only label besides the view buttons: the caption of the glare row.
    glareLabel_->setText(trans(QStringLiteral("Glare intensity")));
}

// ---- laser analysis ----

LaserRangeFinderAnalysis::LaserRangeFinderAnalysis(plugin::gui::UnitDelegate& delegate, QWidget* parent)
    : UnitDialog(delegate, parent) {
    scene_ = new orvek::qt::laserrangefinder::AnalysisScene(this);
    view_ = new orvek::qt::laserrangefinder::View(scene_, this);
    view_->setObjectName(QStringLiteral("scanView"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(viewButtons(this, fitButton_, originalButton_, view_));
    layout->addWidget(view_);

    // Four values are followed, each with depth 1. There are no named slots, so connectSlotsByName
    // is not called.
    getDelegate().registerInput("rangedata", 1);
    getDelegate().registerInput("angle", 1);
    getDelegate().registerInput("opening_angle", 1);
    getDelegate().registerOutput("distance", 1);
    scene_->setScan(scanOf(readInput("rangedata")));
    scene_->setAngle(readInput("angle").toFloat());
    scene_->setOpeningAngle(readInput("opening_angle").toFloat());
    scene_->setDistance(readOutput("distance").toFloat());
}

LaserRangeFinderAnalysis::~LaserRangeFinderAnalysis() = default;

// Each value is updated on its own. A value missing from the bundle leaves its part of the scene
// unchanged.
void LaserRangeFinderAnalysis::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("rangedata"))
        scene_->setScan(scanOf(history->last()));
    if (const auto history = bundle.getInputHistory("angle"))
        scene_->setAngle(history->last().toFloat());
    if (const auto history = bundle.getInputHistory("opening_angle"))
        scene_->setOpeningAngle(history->last().toFloat());
    if (const auto history = bundle.getOutputHistory("distance"))
        scene_->setDistance(history->last().toFloat());
}

void LaserRangeFinderAnalysis::translate() {
    fitButton_->setText(trans(QStringLiteral("Fit")));
    originalButton_->setText(trans(QStringLiteral("Original size")));
}

// ---- NorthStar ----

NorthStar::NorthStar(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    // Each bar takes the name of the state variable it shows and covers 0 to 65535.
    auto bar = [this](const char* name) {
        auto* made = new QProgressBar(this);
        made->setObjectName(QLatin1String(name));
        made->setRange(0, 65535);
        return made;
    };
    // The labels are also named after their values, including "spots", which is an output rather
    // than a state variable.
    auto value = [this](const char* name) {
        auto* made = new QLabel(this);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    spotACaption_ = new QLabel(this);
    spotBCaption_ = new QLabel(this);
    roomCaption_ = new QLabel(this);
    projectorsCaption_ = new QLabel(this);
    sequenceCaption_ = new QLabel(this);
    spotA_ = bar("magSpot0");
    spotB_ = bar("magSpot1");
    room_ = value("currentRoom");
    projectors_ = value("spots");
    sequence_ = value("sequenceNo");

    auto* grid = new QGridLayout(this);
    grid->addWidget(spotACaption_, 0, 0);
    grid->addWidget(spotA_, 0, 1);
    grid->addWidget(spotBCaption_, 1, 0);
    grid->addWidget(spotB_, 1, 1);
    grid->addWidget(roomCaption_, 2, 0);
    grid->addWidget(room_, 2, 1);
    grid->addWidget(projectorsCaption_, 3, 0);
    grid->addWidget(projectors_, 3, 1);
    grid->addWidget(sequenceCaption_, 4, 0);
    grid->addWidget(sequence_, 4, 1);

    // The projectors label gets no start value, so it stays empty until the first "spots" history
    // arrives.
    spotA_->setValue(readStateVariable("magSpot0").toInt());
    spotB_->setValue(readStateVariable("magSpot1").toInt());
    room_->setNum(readStateVariable("currentRoom").toInt());
    sequence_->setNum(readStateVariable("sequenceNo").toInt());
    for (const char* name : {"magSpot0", "magSpot1", "sequenceNo", "currentRoom"})
        getDelegate().registerStateVariable(name, 1);
    getDelegate().registerOutput("spots", 1);
}

NorthStar::~NorthStar() = default;

// The display only follows the unit, so no signals need blocking here.
void NorthStar::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getStateVariableHistory("magSpot0"))
        spotA_->setValue(history->last().toInt());
    if (const auto history = bundle.getStateVariableHistory("magSpot1"))
        spotB_->setValue(history->last().toInt());
    if (const auto history = bundle.getStateVariableHistory("sequenceNo"))
        sequence_->setNum(history->last().toInt());
    if (const auto history = bundle.getStateVariableHistory("currentRoom"))
        room_->setNum(history->last().toInt());
    if (const auto history = bundle.getOutputHistory("spots"))
        projectors_->setNum(history->last().toInt());
}

void NorthStar::translate() {
    // The translated word is followed by an untranslated suffix, so "Spot" becomes "Spot A:" and
    // "Spot B:".
    spotACaption_->setText(trans(QStringLiteral("Spot")) + QStringLiteral(" A:"));
    spotBCaption_->setText(trans(QStringLiteral("Spot")) + QStringLiteral(" B:"));
    roomCaption_->setText(trans(QStringLiteral("Current room")) + QLatin1Char(':'));
    projectorsCaption_->setText(trans(QStringLiteral("Number of projectors")) + QLatin1Char(':'));
    sequenceCaption_->setText(trans(QStringLiteral("Sequence number")) + QLatin1Char(':'));
}

} // namespace vantrounits

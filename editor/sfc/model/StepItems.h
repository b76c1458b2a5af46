#pragma once

// The chart items of the engine's steps, transitions and jumps.

#include <editor/sfc/model/ModelItem.h>

#include <QString>

#include <string>

namespace wirebench {
namespace sfc {
namespace model {

/// A step (type 1) or the initial step (type 0, the item of the chart's root item). Its engine item is
/// taken as a lumgen::sfc::SFCSimple; over any other engine item every role behaves as in ModelItem.
///
/// NameRole (8) reads and sets the step's name; SubprogramRole (9) the name of its data-flow program
/// (a name of no program leaves the step without one); TimeSliceRole (10) its time slice in seconds,
/// written into the engine step, which announces nothing. It announces SubprogramRole when the engine
/// step reports its program renamed (38) or exchanged (39), and NameRole when the step reports its
/// own new name (54).
class StepItem : public ModelItem {
public:
    /// A step of type 1, added to the model's shown items.
    static ModelItemPtr create(Model* model, const SFCItemPtr& step);
    /// The initial step (type 0) over the chart's root item, added to the model's shown items.
    static ModelItemPtr createInitial(Model* model, const SFCItemPtr& root);

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    void setData(const QVariant& value, DataRole role) override;
    QVariant data(DataRole role) const override;
    /// Under a parallel open bar: the bar's branchColumn; otherwise the plain rule.
    int column() const override;
    int rowSpan() const override { return 1; }
    /// The width of the rest of its branch when the step starts a parallel branch or follows an
    /// alternative close bar whose branching starts the branch; otherwise 1.
    int width() const override;

private:
    StepItem(Model* model, int type, const SFCItemPtr& step);
};

/// A transition (type 2). ConditionRole (5) reads and sets the condition text; ConditionValidRole (6)
/// tells whether it parses, and is set and announced after every change of the text: by setData, and
/// when the engine reports the condition changed (40). That report also announces ConditionRole when
/// the text is another than before, so that what shows it follows a change made by another road (undo,
/// a global variable renamed); the engine reports the same text again when it only parses it anew (a
/// step's subprogram changed), which announces the verdict alone. A text that does not parse is stored
/// all the same and logged as an error.
///
/// Threads: the engine reports a condition under the chart program's exclusive lock, on the GUI thread
/// or on a thread that parses it anew; that lock guards the last text seen.
class TransitionItem : public ModelItem {
public:
    static ModelItemPtr create(Model* model, const SFCItemPtr& transition);

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    void setData(const QVariant& value, DataRole role) override;
    QVariant data(DataRole role) const override;
    /// Under an alternative open bar: the bar's branchColumn; otherwise the plain rule.
    int column() const override;
    /// 0 when the first successor is a parallel open bar or an alternative close bar; otherwise 1.
    int rowSpan() const override;
    /// The width of the rest of its branch when the transition starts an alternative branch or follows
    /// a parallel close bar whose branching starts the branch; otherwise 1.
    int width() const override;

private:
    TransitionItem(Model* model, const SFCItemPtr& transition);
    /// Whether the engine transition's condition parses now.
    bool parses() const;

    bool valid_;
    /// The condition text when the engine last reported it (or when the item was made).
    std::string reportedText_;
};

/// A jump (type 7). JumpDestinationRole (7) and NameRole (8) read the destination step's name,
/// "TERMINATE" without destination; JumpDestinationRole sets the destination by a step's name (a name
/// of no step: none). JumpDestinationsRole (17) offers the steps of the jump's own parallel branch, or
/// outside every parallel branching the steps outside every one and "TERMINATE". It announces
/// JumpDestinationRole when the engine reports a new destination (43) and NameRole when the
/// destination was renamed (54).
class JumpItem : public ModelItem {
public:
    static ModelItemPtr create(Model* model, const SFCItemPtr& jump);

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    void setData(const QVariant& value, DataRole role) override;
    QVariant data(DataRole role) const override;
    /// 2 when the first successor is a parallel close bar; otherwise 1.
    int rowSpan() const override;
    int width() const override { return 1; }
    /// Whether the chart has a step of that name.
    bool isValidDestination(const QString& name) const;

private:
    JumpItem(Model* model, const SFCItemPtr& jump);
    QString destinationName() const;
};

} // namespace model
} // namespace sfc
} // namespace wirebench

/*
 * Turns the chart model into one text line per shown item, in the model's shownOrder. Items are
 * numbered from 1 in that order; the name lambda uses either those numbers or the raw ids, and the
 * list lambda formats linked items with it. Each line holds the item's placement, its links, any
 * bar pairing, and a type-specific text.
 */
#include "ChartDump.h"

#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/Model.h>

#include <QMap>
#include <QStringList>

#include <vector>

namespace wirebench {
namespace sfc {
namespace tools {

using model::ModelItem;

namespace {

const char* typeName(int type) {
    // The table is indexed by the type value, so any type outside 0–7 prints as "unknown".
    static const char* const names[] = {"initial", "step", "transition", "popen", "pclose", "aopen", "aclose", "jump"};
    return type >= 0 && type < 8 ? names[type] : "unknown";
}

} // namespace

QString dumpChart(const model::Model& chart, bool renumber) {
    const std::vector<ModelItem*> order = chart.shownOrder();
    QMap<const ModelItem*, int> numbers;
    for (std::size_t i = 0; i < order.size(); ++i)
        numbers[order[i]] = static_cast<int>(i) + 1;
    const auto name = [&](const ModelItem* item) {
        if (!renumber)
            return QString::number(item->id());
        // A linked item missing from the shown order keeps its id behind a question mark, for
        // example "?17".
        return numbers.contains(item) ? QString::number(numbers.value(item)) : QStringLiteral("?%1").arg(item->id());
    };
    const auto list = [&](const auto& items) {
        QStringList names;
        for (const auto& item : items)
            names.append(name(&*item));
        // Two items numbered 3 and 5 give "[3,5]"; an empty list gives "[]".
        return QStringLiteral("[%1]").arg(names.join(QLatin1Char(',')));
    };

    QString text;
    for (ModelItem* item : order) {
        // Passing two strings to one arg fills both placeholders in a single pass, so a "%" inside
        // a name is never substituted again.
        QString line = QStringLiteral("%1 %2 row=%3 col=%4 width=%5 span=%6 bar=%7 pred=%8 succ=%9")
                           .arg(name(item), QLatin1String(typeName(item->type())))
                           .arg(item->row())
                           .arg(item->column())
                           .arg(item->width())
                           .arg(item->rowSpan())
                           .arg(item->displayWidth())
                           .arg(list(item->predecessors()), list(item->successors()));
        // An item is checked as an open bar first, then as a close bar; other items get neither
        // field.
        if (const model::OpenItem* open = item->asOpen())
            line += QStringLiteral(" closes=") + list(open->closes());
        else if (const model::CloseItem* close = item->asClose())
            line += QStringLiteral(" opens=") + list(close->opens());
        switch (item->type()) {
        case model::InitialStepType:
        case model::StepType:
            line += QLatin1Char(' ') + item->data(model::NameRole).toString();
            break;
        case model::TransitionType:
            line += QStringLiteral(" \"%1\"").arg(item->data(model::ConditionRole).toString());
            break;
        case model::JumpType:
            line += QStringLiteral(" -> ") + item->data(model::JumpDestinationRole).toString();
            break;
        default:
            break;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace tools
} // namespace sfc
} // namespace wirebench

// Writing code templates: the one place where a code variant's C text becomes generated code. The
// format is described in CodeTemplates.md beside this file.

#include <engine/gen/CTypes.h>
#include <engine/gen/CodeTemplateGenerator.h>
#include <engine/gen/Exceptions.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/CodeTemplate.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/XmlSerializer.h>
#include <lumutil/gen/c/CInclude.h>

#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

namespace lumgen {

namespace {

using util::DOMUtil;
using util::XmlString;

const char* const roleNames[] = {"global", "local", "start", "step", "stop"};

/// One line of a template's text with its line in the file.
struct Line {
    std::string text;
    unsigned fileLine;
};

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r") == std::string::npos; }

/// The lines of a "tmpl:text" element: leading and trailing blank lines dropped, the white space
/// that all other lines begin with taken off, trailing carriage returns removed.
std::vector<Line> linesOf(const XERCES_CPP_NAMESPACE::DOMElement* text) {
    const std::string content = DOMUtil::getTextElementContent(text).toStdString();
    const auto position = util::XmlSerializer::position(text);
    std::vector<Line> lines;
    std::size_t start = 0;
    unsigned number = static_cast<unsigned>(position.line);
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back({line, number});
        ++number;
        start = end + 1;
    }
    while (!lines.empty() && isBlank(lines.front().text))
        lines.erase(lines.begin());
    while (!lines.empty() && isBlank(lines.back().text))
        lines.pop_back();

    std::size_t common = std::string::npos;
    for (const Line& line : lines)
        if (!isBlank(line.text))
            common = std::min(common, line.text.find_first_not_of(" \t"));
    for (Line& line : lines)
        line.text = isBlank(line.text) ? std::string() : line.text.substr(common);
    return lines;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// What the placeholders of one template stand for.
class Placeholders {
public:
    Placeholders(gen::session::CodegenSession& session, const std::shared_ptr<sdf::ActorTypeSpecialization>& unit,
                 const CodeTemplate& codeTemplate, lumutil::gen::c::CIncludeCollector* includes)
        : session_(session), unit_(unit), includes_(includes) {
        actorType_ = unit ? unit->getActorType().get() : nullptr;
        if (actorType_)
            for (const auto& entry : actorType_->getCodeTemplates())
                if (entry.second.get() == &codeTemplate)
                    role_ = entry.first;
    }

    /// Who owns the template, for messages.
    std::string owner() const {
        if (!actorType_)
            return "a code template of the platform";
        const std::string role = role_ >= 0 && role_ <= 4 ? std::string(roleNames[role_]) + " " : std::string();
        return "the " + role + "code template of unit type \"" + actorType_->getXmlId().toStdString() + "\"";
    }

    /// The text of the name; false when the template may not use it.
    bool resolve(const std::string& name, std::string& text) const {
        if (name == "prefix") {
            text = session_.prefix();
            return true;
        }
        if (name.rfind("type:", 0) == 0)
            return typeName(name.substr(5), text);
        if (!actorType_)
            return false;
        if (name.rfind("shown:", 0) == 0)
            return shownPorts(name.substr(6), text);
        if (name == "unit") {
            text = session_.prefix() + unit_->getIdentifier(session_.serializationIds(), nullptr);
            return true;
        }
        if (name == "state") {
            if (role_ < sdf::ActorType::Start || actorType_->getNumStateVariables() == 0)
                return false;
            return value(name, "(*state)", text);
        }
        if (role_ != sdf::ActorType::Step)
            return false;
        if (actorType_->getOutputConnector(name))
            return value(name, "(*" + name + ")", text);
        if (actorType_->getInputConnector(name))
            return value(name, name, text);
        return false;
    }

private:
    /// "A..B" (two connectors of one row, "s1..s10"): the number of its ports, from A on, that the unit
    /// shows before the first one it hides. Known only where the code is written in place for a unit,
    /// whose visibility of each connector is bound as "visible:" and the connector's name.
    bool shownPorts(const std::string& range, std::string& text) const {
        const auto dots = range.find("..");
        if (dots == std::string::npos)
            return false;
        const std::string first = trimmed(range.substr(0, dots));
        const std::string last = trimmed(range.substr(dots + 2));
        const auto digits = first.find_first_of("0123456789");
        if (digits == std::string::npos || first.find_first_not_of("0123456789", digits) != std::string::npos ||
            last.compare(0, digits, first, 0, digits) != 0 || last.size() <= digits ||
            last.find_first_not_of("0123456789", digits) != std::string::npos || first.size() - digits > 9 ||
            last.size() - digits > 9)
            return false;
        const std::string row = first.substr(0, digits);
        const unsigned long from = std::stoul(first.substr(digits));
        const unsigned long to = std::stoul(last.substr(digits));
        if (to < from || to - from > 1000)
            return false;
        const auto& bindings = session_.templateBindings();
        unsigned long shown = 0;
        bool counting = true;
        for (unsigned long number = from; number <= to; ++number) {
            const auto bound = bindings.find("visible:" + row + std::to_string(number));
            if (bound == bindings.end())
                return false;
            counting = counting && bound->second.second == "1";
            shown += counting ? 1 : 0;
        }
        text = std::to_string(shown);
        return true;
    }

    /// A unit's value: the expression bound to the name; without one, while the code goes into a
    /// function of the unit type, the function's parameter.
    bool value(const std::string& name, const std::string& parameter, std::string& text) const {
        const auto& bindings = session_.templateBindings();
        const auto bound = bindings.find(name);
        if (bound != bindings.end() && !bound->second.second.empty()) {
            text = bound->second.second;
            return true;
        }
        if (session_.inPlace()) {
            // In place every value is bound; an input whose value has no text stays empty.
            if (bound == bindings.end())
                return false;
            text = bound->second.second;
            return true;
        }
        text = parameter;
        return true;
    }

    /// The C name of a connector's or state variable's type, or of a type name that the unit (or,
    /// for the platform, the type list) knows.
    bool typeName(const std::string& name, std::string& text) const {
        const auto& bindings = session_.templateBindings();
        const auto bound = bindings.find(name);
        if (bound != bindings.end() && !trimmed(bound->second.first).empty()) {
            text = trimmed(bound->second.first);
            return true;
        }
        model::TypePtr type;
        if (actorType_) {
            std::shared_ptr<model::VariableType> variable = actorType_->getInputConnector(name);
            if (!variable)
                variable = actorType_->getOutputConnector(name);
            if (!variable)
                variable = actorType_->getStateVariable(name);
            type = variable ? gen::specializedType(unit_.get(), variable->getType())
                            : unit_->getType(XmlString(name));
        } else {
            type = model::TypeRegistry::singleton().getType(XmlString(name));
        }
        if (!type)
            return false;
        text = includes_ ? gen::cTypeName(session_, *type, *includes_) : gen::cTypeName(session_, *type);
        return true;
    }

    gen::session::CodegenSession& session_;
    std::shared_ptr<sdf::ActorTypeSpecialization> unit_;
    const sdf::ActorType* actorType_ = nullptr;
    lumutil::gen::c::CIncludeCollector* includes_;
    int role_ = -1;
};

/// Writes the code variant's text, line by line, with its placeholders replaced.
void renderCodeTemplate(std::ostream& out, const XERCES_CPP_NAMESPACE::DOMElement* variant,
                        const Placeholders& placeholders) {
    const std::string file = util::XmlSerializer::position(variant).file;
    for (const auto* text : DOMUtil::getChildElementsByName(variant, XmlString("tmpl:text"))) {
        for (const Line& line : linesOf(text)) {
            std::string result;
            const std::string& source = line.text;
            for (std::size_t i = 0; i < source.size(); ++i) {
                if (source[i] != '$' || i + 1 >= source.size() || (source[i + 1] != '{' && source[i + 1] != '$')) {
                    result += source[i];
                    continue;
                }
                if (source[i + 1] == '$') {
                    result += '$';
                    ++i;
                    continue;
                }
                const std::size_t close = source.find('}', i + 2);
                if (close == std::string::npos)
                    throw gen::CodeTemplateUnclosedName(placeholders.owner(), file, line.fileLine);
                const std::string name = trimmed(source.substr(i + 2, close - i - 2));
                std::string replacement;
                if (!placeholders.resolve(name, replacement))
                    throw gen::CodeTemplateUnknownName(name, placeholders.owner(), file, line.fileLine);
                result += replacement;
                i = close;
            }
            out << result << '\n';
        }
    }
}

} // namespace

CodeTemplateGenerator::CodeTemplateGenerator(std::shared_ptr<lumutil::gen::GeneratedFile> file,
                                             std::shared_ptr<sdf::ActorTypeSpecialization> specialization,
                                             std::shared_ptr<gen::session::CodegenSession> session)
    : lumutil::gen::FileGenerator(std::move(file)), specialization_(std::move(specialization)),
      session_(std::move(session)) {}

CodeTemplateGenerator::~CodeTemplateGenerator() = default;

void CodeTemplateGenerator::visitCodeTemplate(const std::shared_ptr<CodeTemplate>& codeTemplate) {
    if (!codeTemplate || !codeTemplate->getElement() || !session_)
        return;
    const auto* variant =
        codeTemplate->selectVariant(session_->toolChain().get(), specialization_, session_->serializationIds());
    auto* includes = dynamic_cast<lumutil::gen::c::CIncludeCollector*>(&file());
    if (includes)
        for (const auto* include : DOMUtil::getChildElementsByName(variant, XmlString("tmpl:include")))
            includes->addInclude(lumutil::gen::c::CInclude::create(
                DOMUtil::getAttribute(include, XmlString("tmpl:file")).toStdString(),
                DOMUtil::getAttribute(include, XmlString("tmpl:type")) == XmlString("system")
                    ? lumutil::gen::c::SystemInclude
                    : lumutil::gen::c::UserInclude));
    renderCodeTemplate(file(), variant, Placeholders(*session_, specialization_, *codeTemplate, includes));
}

void CodeTemplateGenerator::visitPlatform(const std::shared_ptr<gen::build::Platform>&) {}
void CodeTemplateGenerator::visitType(const std::shared_ptr<model::Type>&) {}
void CodeTemplateGenerator::visitVariable(const std::shared_ptr<model::Variable>&) {}

} // namespace lumgen

/*
 * Tests that sequence charts survive the md XML form: the reader builds their items, ids,
 * protection, program links and jump links, and the writer turns them back into text. Each test
 * wraps md:sfc elements in a fixed md:model/md:sfcs document and reads them through
 * sfc::Model::create with the fixture's load id session. It checks the result through describe,
 * the session's registrations, the project and the log. Writing runs the other way: an
 * XMLGenerator visits each chart into an empty md:sfcs, and its child elements are serialized one
 * after another. The round-trip test reads the written text back and expects a second write to
 * give the same text.
 */
#include <sfc/ChartFixture.h>
#include <sfc/ChartText.h>

#include <common/Xml.h>

#include <engine/gen/sfc/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/XmlSerializer.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>


using namespace lumgen;
using lumgen::sfc::SFCItem;
using lumgen::test::describe;
using util::XmlString;

namespace {

// read and write both rely on exactly one md:sfcs under the root, so a test supplies only the
// md:sfc elements that go between these two halves.
const std::string documentStart = "<md:model xmlns:md=\"http://vanview.invalid/schema/model\"><md:sfcs>";
const std::string documentEnd = "</md:sfcs></md:model>";

// One loadSession serves every read in a test, so ids registered by an earlier read stay known to
// later ones; the unresolved-jump test depends on that.
class XmlFormTest : public test::ChartFixture {
protected:
    /// Reads the one md:sfc element of the text with the id session of the load.
    std::shared_ptr<sfc::Model> read(const std::string& sfc) {
        test::XmlDocument document(documentStart + sfc + documentEnd);
        const auto* sfcs = util::DOMUtil::getUniqueChildElementByName(document.root(), XmlString("md:sfcs"), true);
        const auto* element = util::DOMUtil::getUniqueChildElementByName(sfcs, XmlString("md:sfc"), true);
        // The XTime is the time slice of steps that carry no md:timeslice: 0 s and 5000000 ns,
        // which describe prints as 0.5000000.
        return sfc::Model::create(project.get(), element, loadSession, util::XTime(0, 5000000));
    }
    /// The md:sfc elements that the writer makes of the charts, as text.
    static std::string write(std::initializer_list<std::shared_ptr<sfc::Model>> charts,
                             const std::shared_ptr<gen::session::SerializationIdSession>& session =
                                 gen::session::SerializationIdSession::create()) {
        test::XmlDocument document(documentStart + documentEnd);
        auto* sfcs = util::DOMUtil::getUniqueChildElementByName(document.root(), XmlString("md:sfcs"), true);
        // The session given here picks the written ids, which is why the round-trip test can ask
        // it afterwards for the id of each item.
        sfc::XMLGenerator writer(sfcs, session);
        for (const auto& chart : charts)
            chart->acceptGenerator(writer);
        std::string text;
        // Each element is serialized on its own and the texts are joined, so the result holds no
        // md:sfcs wrapper and can be spliced back between documentStart and documentEnd.
        for (auto* element : util::DOMUtil::getChildElements(sfcs))
            text += util::XmlSerializer().saveToString(element);
        return text;
    }
    /// The message of the exception that reading the text throws; empty when it throws none.
    std::string failure(const std::string& sfc) {
        // Only util::Exception is caught; the lambda discards the chart, so a successful read
        // leaves an empty message.
        return test::messageOf<util::Exception>([&] { read(sfc); });
    }
    std::vector<std::string> logged(lumutil::Log::LogMessageVerbosity level) const {
        return test::linesAt(log, level);
    }

    void SetUp() override {
        ChartFixture::SetUp();
        // Clearing after the base SetUp keeps anything the fixture logged out of the lines that
        // logged() returns.
        log.clear();
    }

    std::shared_ptr<gen::session::SerializationIdSession> loadSession = gen::session::SerializationIdSession::create();
};

TEST_F(XmlFormTest, ReadsStepsTransitionsBranchingsAndJumps) {
    // Registering the program under this id lets md:sdfModel="sdfmodel_main" resolve; without it
    // the read fails, as the broken-chart cases show.
    loadSession->addSDFModel(program.get(), std::string("sdfmodel_main"), false, true);
    const auto chart = read(R"(<md:sfc md:id="sfcmodel_1" md:protected="2"> <md:sfcSequence>
        <!-- a comment between items -->
        <md:sfcSimple md:id="sfcitem_simple_init" md:sdfModel="sdfmodel_main" md:name="Init">
          <md:timeslice md:sec="1" md:nsec="20"/></md:sfcSimple>
        <md:sfcTransition md:id="sfcitem_transition" md:guard="true"/>
        <md:sfcAlternative md:id="sfcitem_alternative">
          <md:sfcSequence><md:sfcTransition md:id="T2"/><md:sfcJump md:id="J" md:dest="sfcitem_simple_later"/></md:sfcSequence>
          <md:sfcSequence/>
          <md:other/>
          <md:sfcSequence><md:sfcTransition md:id="T3" md:guard="false"/></md:sfcSequence>
        </md:sfcAlternative>
        <md:sfcSimple md:id="sfcitem_simple_later" md:name="Later"/>
      </md:sfcSequence></md:sfc>)");
    // The empty md:sfcSequence and the unknown md:other make no branch, so the alternative shows
    // two branches. Init's timeslice of 1 s and 20 ns prints as 1.20, and Later takes the default
    // slice.
    EXPECT_EQ(describe(chart->getRootItem()), "S(Init,main,1.20) T(true) A[T() J(Later) | T(false)] S(Later,,0.5000000)");
    // The text's md:protected="2" reads as Protection_Hidden.
    EXPECT_EQ(chart->protection(), Protection_Hidden);
    EXPECT_EQ(loadSession->getSFCModel(std::string("sfcmodel_1")), chart.get());
    // Items are registered under their ids in identifier form, so references find them in any case.
    EXPECT_TRUE(dynamic_cast<sfc::SFCJump*>(loadSession->getSFCItem(std::string("J"))));
    // The root sequence is S, T, A, so two getNext calls from the root reach the alternative.
    const auto alt = std::static_pointer_cast<sfc::SFCAlternative>(chart->getRootItem()->getNext()->getNext());
    EXPECT_EQ(loadSession->getSFCItem(std::string("t3")), alt->getStartItem(1).get());
    const auto init = chart->getInitialState();
    EXPECT_EQ(init->getSDFModel(), program);
    // Reading the step binds its program both ways: the project lists the step under the program,
    // and the program names the chart as its parent.
    EXPECT_EQ(project->getSFCSimples(program).size(), 1u);
    EXPECT_EQ(*program->getParentProgramsBegin(), static_cast<model::Program*>(chart.get()));
    EXPECT_TRUE(logged(lumutil::Log::Warning).empty());

    // A read step (which does not follow the chart's removals) leaves its program free of the
    // chart when it goes, so the program never locks a chart that is gone.
    chart->removeItem(init);
    // Removing the step leaves both counts at zero, so the removal undid the binding that the read
    // made.
    EXPECT_EQ(program->getParentProgramCount(), 0u);
    EXPECT_EQ(project->getSFCSimples(program).size(), 0u);
    EXPECT_TRUE(logged(lumutil::Log::Error).empty());
}

TEST_F(XmlFormTest, NestedBranchingsOfOneClassAreDissolved) {
    // The inner alternative, the only item of its branch, has its branches spliced into the outer
    // one. The parallel, which has another class, and the alternative followed by Y stay nested.
    const auto chart = read(R"(<md:sfc md:id="c" md:protected="0"><md:sfcSequence>
        <md:sfcSimple md:id="s" md:name="S"/>
        <md:sfcAlternative md:id="outer">
          <md:sfcSequence><md:sfcTransition md:id="t0" md:guard="b0"/></md:sfcSequence>
          <md:sfcSequence><md:sfcAlternative md:id="inner">
            <md:sfcSequence><md:sfcTransition md:id="ta" md:guard="a"/><md:sfcSimple md:id="a1" md:name="A1"/>
                            <md:sfcSimple md:id="a2" md:name="A2"/></md:sfcSequence>
            <md:sfcSequence><md:sfcTransition md:id="tb" md:guard="b"/></md:sfcSequence>
          </md:sfcAlternative></md:sfcSequence>
          <md:sfcSequence><md:sfcTransition md:id="t2" md:guard="b2"/></md:sfcSequence>
          <md:sfcSequence><md:sfcParallel md:id="p"><md:sfcSequence><md:sfcSimple md:id="x" md:name="X"/></md:sfcSequence></md:sfcParallel></md:sfcSequence>
          <md:sfcSequence><md:sfcAlternative md:id="kept"><md:sfcSequence><md:sfcTransition md:id="tk" md:guard="k"/></md:sfcSequence></md:sfcAlternative>
                          <md:sfcSimple md:id="y" md:name="Y"/></md:sfcSequence>
        </md:sfcAlternative>
      </md:sfcSequence></md:sfc>)");
    EXPECT_EQ(describe(chart->getRootItem()),
              "S(S,,0.5000000) A[T(b0) | T(a) S(A1,,0.5000000) S(A2,,0.5000000) | T(b) | T(b2) | "
              "P[S(X,,0.5000000)] | A[T(k)] S(Y,,0.5000000)]");
    const auto outer = std::dynamic_pointer_cast<sfc::SFCAlternative>(chart->getRootItem()->getNext());
    ASSERT_TRUE(outer);
    const auto a2 = chart->findSFCSimple("A2");
    // The spliced items are re-parented to the outer alternative and keep their order within the
    // branch.
    EXPECT_EQ(a2->getParent(), outer.get());
    EXPECT_EQ(a2->getPrev(), chart->findSFCSimple("A1"));
    EXPECT_EQ(outer->getStartItem(1)->getParent(), outer.get());
}

TEST_F(XmlFormTest, AJumpToABranchingDissolvedInAChartReadEarlierIsUnresolved) {
    // The load's id session still names the dissolved branching when the next chart is read.
    const auto first = read(R"(<md:sfc md:id="c1" md:protected="0"><md:sfcSequence>
        <md:sfcSimple md:id="s" md:name="S"/>
        <md:sfcAlternative md:id="outer"><md:sfcSequence><md:sfcAlternative md:id="inner">
          <md:sfcSequence><md:sfcTransition md:id="ta" md:guard="a"/></md:sfcSequence>
          <md:sfcSequence><md:sfcTransition md:id="tb" md:guard="b"/></md:sfcSequence>
        </md:sfcAlternative></md:sfcSequence></md:sfcAlternative>
      </md:sfcSequence></md:sfc>)");
    ASSERT_EQ(describe(first->getRootItem()), "S(S,,0.5000000) A[T(a) | T(b)]");
    const auto second = read(R"(<md:sfc md:id="c2" md:protected="0"><md:sfcSequence>
        <md:sfcSimple md:id="s2" md:name="S2"/><md:sfcJump md:id="j" md:dest="inner"/>
      </md:sfcSequence></md:sfc>)");
    // J(-) is a jump with no destination. The id "inner" is still known to the load session, but
    // it no longer names a usable item.
    EXPECT_EQ(describe(second->getRootItem()), "S(S2,,0.5000000) J(-)");
    const auto errors = logged(lumutil::Log::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Unable to resolve jump destination \"inner\"!"), std::string::npos) << errors[0];
}

TEST_F(XmlFormTest, MissingProtectionIsAVerboseNoteAndAnUnreadableOneAWarningWithItsPosition) {
    // The writer leaves the attribute out of an unprotected chart: reading that back is no cause for a warning.
    const auto chart = read("<md:sfc md:id=\"c\"><md:sfcSequence/></md:sfc>");
    EXPECT_EQ(chart->getRootItem(), nullptr);
    EXPECT_EQ(chart->protection(), Protection_None);
    EXPECT_TRUE(logged(lumutil::Log::Warning).empty());
    const auto notes = logged(lumutil::Log::Verbose);
    ASSERT_EQ(notes.size(), 1u);
    // The column varies with the text, so only the prefix up to the line is checked: rfind at
    // position 0 returning 0 means the message starts with it.
    EXPECT_EQ(notes[0].rfind("No protected attribute found (test.xml, line 1, column ", 0), 0u) << notes[0];
    // Written again, the attribute stays away.
    EXPECT_EQ(write({chart}).find("md:protected"), std::string::npos);

    // An unreadable value is logged at Warning rather than Verbose, and the protection falls back
    // to Protection_None.
    const auto unreadable = read("<md:sfc md:id=\"d\" md:protected=\"high\"><md:sfcSequence/></md:sfc>");
    EXPECT_EQ(unreadable->protection(), Protection_None);
    const auto warnings = logged(lumutil::Log::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("No protected attribute found (test.xml, line 1, column ", 0), 0u) << warnings[0];
}

TEST_F(XmlFormTest, UnresolvableJumpIsLoggedAndLeftWithoutDestination) {
    const auto chart = read(R"(<md:sfc md:id="c" md:protected="0"><md:sfcSequence>
        <md:sfcSimple md:id="s" md:name="S"/><md:sfcTransition md:id="t" md:guard="true"/>
        <md:sfcJump md:id="j1" md:dest="Nowhere"/><md:sfcJump md:id="j2" md:dest="t"/>
      </md:sfcSequence></md:sfc>)");
    // Both jumps stay in the chart without a destination: "Nowhere" names no item, and "t" names a
    // transition rather than a step.
    EXPECT_EQ(describe(chart->getRootItem()), "S(S,,0.5000000) T(true) J(-) J(-)");
    const auto errors = logged(lumutil::Log::Error);
    ASSERT_EQ(errors.size(), 2u);
    // The position is that of the first jump element in the raw literal: the third line of the
    // text, column 51.
    EXPECT_EQ(errors[0], "Unable to resolve jump destination \"Nowhere\"! (test.xml, line 3, column 51)");
    EXPECT_NE(errors[1].find("Unable to resolve jump destination \"t\"!"), std::string::npos);
}

TEST_F(XmlFormTest, BrokenChartsFailAndLeaveNothingInTheProject) {
    loadSession->addSDFModel(program.get(), std::string("sdfmodel_main"), false, true);
    const std::string step = "<md:sfcSimple md:id=\"ok\" md:sdfModel=\"sdfmodel_main\" md:name=\"Ok\"/>";
    // Each case starts with the valid step "ok", bound to sdfmodel_main, before the item that
    // breaks. The checks after the failure therefore show that a partly built chart is unwound
    // from the project and the program.
    const struct {
        std::string sfc;
        std::string message;
    } cases[] = {
        {"<md:sfc md:id=\"c\" md:protected=\"0\"/>", "md:sfcSequence"},
        {"<md:sfc md:id=\"c\" md:protected=\"0\"><md:sfcSequence>" + step +
             "<md:sfcSimple md:id=\"s\" md:name=\"S\"><md:timeslice md:sec=\"1\"/></md:sfcSimple>"
             "</md:sfcSequence></md:sfc>",
         "md:nsec"},
        {"<md:sfc md:id=\"c\" md:protected=\"0\"><md:sfcSequence>" + step +
             "<md:sfcSimple md:id=\"s\" md:sdfModel=\"sdfmodel_gone\" md:name=\"S\"/></md:sfcSequence></md:sfc>",
         "Unable to resolve data-flow program \"sdfmodel_gone\" of step \"S\"!"},
        {"<md:sfc md:id=\"c\" md:protected=\"0\"><md:sfcSequence>" + step +
             "<md:sfcParallel md:id=\"p\"><md:sfcSequence><md:sfcStep md:id=\"x\"/></md:sfcSequence></md:sfcParallel>"
             "</md:sfcSequence></md:sfc>",
         "Unknown sequence-chart item \"md:sfcStep\"!"},
    };
    for (const auto& broken : cases) {
        const std::string message = failure(broken.sfc);
        // The reader's text first, then the place of the element that failed.
        const std::size_t place = message.find(" (test.xml, line 1, column ");
        ASSERT_NE(place, std::string::npos) << message;
        EXPECT_EQ(message.back(), ')') << message;
        EXPECT_NE(message.substr(0, place).find(broken.message), std::string::npos) << message;
        EXPECT_EQ(project->getSFCSimples(program).size(), 0u) << broken.message;
        EXPECT_EQ(program->getParentProgramCount(), 0u) << broken.message;
    }
}

TEST_F(XmlFormTest, WrittenChartReadsBackTheSame) {
    const auto sub = test::addProgram(*project, "Drive Fast");
    auto a = step("A"), b = step("B"), c = step("C"), d = step("D");
    a->setSDFModel(sub);
    d->setTimeSlice(util::XTime(2, 500));
    auto alt = alternative();
    auto par = parallel();
    // The alternative sits between the transition and C. Its branches end in jump(c) and in a
    // parallel whose second branch ends in a jump with no destination.
    root({a, transition("x > 1 && !done"), alt, c, jump(a)});
    branch(alt, {transition(""), b, jump(c)});
    branch(alt, {transition("false"), par});
    branch(par, {d});
    branch(par, {step("E"), jump(nullptr)});
    chart->setProtection(Protection_Locked);
    auto empty = sfc::Model::create(project.get());

    const auto session = gen::session::SerializationIdSession::create();
    const std::string written = write({chart, empty}, session);
    // Starting the search at 2 skips the opening of the first element, so the match is the start
    // of the second chart.
    const auto second = written.find("<md:sfc ", 2);
    ASSERT_NE(second, std::string::npos) << written;
    // Subtracting one drops the line break that precedes the second element.
    const std::string original = written.substr(0, second - 1); // each element text starts on a new line
    const std::string emptyChart = written.substr(second);
    EXPECT_NE(emptyChart.find("md:id=\"sfcmodel_2\">"), std::string::npos) << emptyChart;
    EXPECT_NE(emptyChart.find("<md:sfcSequence/>"), std::string::npos) << emptyChart;
    EXPECT_NE(written.find("md:sdfModel=\"sdfmodel_drive_fast\""), std::string::npos) << written;
    EXPECT_NE(written.find("md:guard=\"\""), std::string::npos) << written;
    EXPECT_NE(written.find("<md:timeslice md:nsec=\"10000000\" md:sec=\"0\"/>"), std::string::npos) << written;
    // jump(nullptr) is written with no md:dest attribute at all.
    EXPECT_NE(written.find("<md:sfcJump md:id=\"sfcitem_jump4\"/>"), std::string::npos) << written;
    EXPECT_NE(written.find("md:protected=\"1\""), std::string::npos) << written;
    // Ids in the order of the walk: root sequence, a branching's branches before what follows it.
    EXPECT_EQ(session->getSFCItemId(a.get()), "sfcitem_simple_a");
    EXPECT_EQ(session->getSFCItemId(alt.get()), "sfcitem_alternative");
    // B's predecessor is the transition with an empty guard, the second transition met in the
    // walk.
    EXPECT_EQ(session->getSFCItemId(b->getPrev().get()), "sfcitem_transition2");
    // C's successor is jump(a).
    EXPECT_EQ(session->getSFCItemId(c->getNext().get()), "sfcitem_jump5");

    loadSession->addSDFModel(sub.get(), std::string("sdfmodel_drive_fast"), false, true);
    test::XmlDocument document(documentStart + written + documentEnd);
    const auto* sfcs = util::DOMUtil::getUniqueChildElementByName(document.root(), XmlString("md:sfcs"), true);
    const auto elements = util::DOMUtil::getChildElements(sfcs);
    ASSERT_EQ(elements.size(), 2u);
    // The default time slice here is 9 s, not read()'s, so describe can only match the original if
    // each step's slice came from the text.
    const auto back = sfc::Model::create(project.get(), elements[0], loadSession, util::XTime(9, 0));
    EXPECT_EQ(describe(back->getRootItem()), describe(chart->getRootItem()));
    EXPECT_EQ(back->protection(), Protection_Locked);
    // The jump back to A is the root's last item, and it links to the re-read A rather than to the
    // original step.
    EXPECT_EQ(back->findSFCSimple("C")->getNext()->getNext(), nullptr);
    EXPECT_EQ(std::static_pointer_cast<sfc::SFCJump>(back->findSFCSimple("C")->getNext())->getJumpDestination(),
              back->findSFCSimple("A"));
    // Reading also registers each item in loadSession under the id the writer gave it.
    EXPECT_EQ(loadSession->getSFCItem(std::string("sfcitem_simple_b")), back->findSFCSimple("B").get());
    // Written again, the chart gives the same text: items, order, ids and attributes.
    EXPECT_EQ(write({back}), original);
    EXPECT_TRUE(logged(lumutil::Log::Warning).empty());
}

} // namespace

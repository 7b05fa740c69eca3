/*
 * Checks how a numeric command finds its handler among targets attached to a router, and how the
 * state shown for that command is worked out. Most tests attach targets from the shared fixture,
 * register handlers or updates on them, send ids through Route or UpdateUI, and then compare the
 * log or the CommandUI. The stage given to Attach sets the order in which targets are asked. The
 * later tests bind QActions and destroy actions, targets or the router in differing orders, to pin
 * down who may outlive whom.
 */
#include "platform/CommandRouter.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using plat::CommandRouter;
using plat::CommandTarget;
using plat::CommandUI;
using plat::RoutingStage;

namespace {

constexpr int kFileSave = 57603;
constexpr int kWindowNew = 57648;
// Both ends belong to the range: the tests expect 50000 and 50099 to be handled, and 49999 and
// 50100 to be passed by.
constexpr int kFirstTool = 50000;
constexpr int kLastTool = 50099;

// Each target writes its name into one log, so a test sees who handled what.
class RouterFixture : public ::testing::Test {
protected:
    // The handler keeps its own copy of the name but points back at the fixture for the log. Each
    // entry reads name:id with a space after it, which is why the expected logs end in a space.
    void Handles(CommandTarget& target, const std::string& name, int id) {
        target.OnCommand(
            id, [this, name](int routed) { m_log += name + ":" + std::to_string(routed) + " "; });
    }

    // Members are destroyed in reverse order, so the targets go before the router while they may
    // still be attached to it. TargetOutlivesItsRouter covers the opposite order.
    CommandRouter m_router;
    CommandTarget m_view, m_document, m_frame, m_application;
    std::string m_log;
};

} // namespace

TEST_F(RouterFixture, FirstTargetAlongTheChainHandles) {
    // Attached out of order on purpose. The document still beats the application for 57603, and
    // the frame beats it for 57648, so the stage decides and not the time of attaching. The view
    // has no entry and is passed over.
    m_router.Attach(m_application, RoutingStage::Application);
    m_router.Attach(m_frame, RoutingStage::Frame);
    m_router.Attach(m_view, RoutingStage::View);
    m_router.Attach(m_document, RoutingStage::Document);
    Handles(m_application, "app", kFileSave);
    Handles(m_document, "doc", kFileSave);
    Handles(m_frame, "frame", kWindowNew);
    Handles(m_application, "app", kWindowNew);

    EXPECT_TRUE(m_router.Route(kFileSave));
    EXPECT_TRUE(m_router.Route(kWindowNew));
    EXPECT_FALSE(m_router.Route(37381));
    EXPECT_EQ(m_log, "doc:57603 frame:57648 ");
}

TEST_F(RouterFixture, RangesPassTheIdAndEarlierEntriesWin) {
    m_router.Attach(m_view, RoutingStage::View);
    Handles(m_view, "single", kFirstTool + 5);
    m_view.OnCommandRange(kFirstTool, kLastTool,
                          [this](int id) { m_log += "range:" + std::to_string(id) + " "; });
    // The first and last ids miss the range by one and log nothing. 50005 matches both entries,
    // and the single one wins because it was registered first.
    for (int id : {kFirstTool - 1, kFirstTool, kFirstTool + 5, kLastTool, kLastTool + 1})
        m_router.Route(id);
    EXPECT_EQ(m_log, "range:50000 single:50005 range:50099 ");
    EXPECT_THROW(m_view.OnCommandRange(kLastTool, kFirstTool, [](int) {}), std::invalid_argument);
}

TEST_F(RouterFixture, UpdateDecidesEnableAndCheck) {
    m_router.Attach(m_view, RoutingStage::View);
    m_router.Attach(m_frame, RoutingStage::Frame);
    Handles(m_frame, "frame", kFileSave);
    Handles(m_frame, "frame", kWindowNew);
    Handles(m_frame, "frame", 37381);
    // The view has no handler for this id, yet its update is asked before the frame's and disables
    // the command.
    m_view.OnUpdate(kFileSave, [](int, CommandUI& ui) { ui.Enable(false); });
    m_frame.OnUpdate(kFileSave, [](int, CommandUI& ui) { ui.Enable(true); });
    m_frame.OnUpdateRange(kFirstTool, kLastTool,
                          [](int id, CommandUI& ui) { ui.SetCheck(id == kFirstTool + 1); });
    m_frame.OnUpdate(kWindowNew, [](int, CommandUI& ui) { ui.SetCheck(); });

    // answered is what UpdateUI returns: whether an update spoke for the id. It says nothing about
    // enabling, as 37381 is enabled by its handler alone. An empty check means that no update set
    // one, which differs from 0.
    struct Case {
        int id;
        bool answered;
        bool enabled;
        std::optional<int> check;
    };
    const Case cases[] = {
        {kFileSave, true, false, {}},     // the view's update comes first
        {kWindowNew, true, true, 1},      // only checked: enabled by its handler
        {37381, false, true, {}},         // a handler and no update
        {kFirstTool + 1, true, false, 1}, // an update but no handler
        {kFirstTool + 2, true, false, 0}, {57600, false, false, {}}, // neither
    };
    for (const Case& c : cases) {
        // A new CommandUI for each id, so that no state carries over from the case before.
        CommandUI ui;
        EXPECT_EQ(m_router.UpdateUI(c.id, ui), c.answered) << c.id;
        EXPECT_EQ(ui.IsEnabled(), c.enabled) << c.id;
        EXPECT_EQ(ui.GetCheck(), c.check) << c.id;
    }
}

// A target that declines an id passes it on: the command and its update reach the next
// target with a handler, and an id that every target declines stays disabled.
TEST_F(RouterFixture, DeclinedCommandsGoOnToTheNextTarget) {
    m_router.Attach(m_view, RoutingStage::View);
    m_router.Attach(m_document, RoutingStage::Document);
    m_router.Attach(m_frame, RoutingStage::Frame);
    // The view takes only the first id of its range.
    m_view.OnDecliningCommandRange(kFirstTool, kLastTool, [this](int id) {
        if (id != kFirstTool)
            return false;
        m_log += "view:" + std::to_string(id) + " ";
        return true;
    });
    m_view.OnDecliningUpdateRange(kFirstTool, kLastTool, [](int id, CommandUI& ui) {
        if (id != kFirstTool)
            return false;
        ui.SetCheck();
        return true;
    });
    // Never reached, since the view takes this id first; a "doc:50000" in the log would show that
    // the command had gone on after being handled.
    Handles(m_document, "doc", kFirstTool);
    Handles(m_document, "doc", kFirstTool + 1);
    m_frame.OnUpdate(kFirstTool + 1, [](int, CommandUI& ui) { ui.SetCheck(0); });

    struct Case {
        int id;
        bool routed;
        bool enabled;
        std::optional<int> check;
    };
    const Case cases[] = {
        {kFirstTool, true, true, 1},        // the view takes it
        {kFirstTool + 1, true, true, 0},    // the document runs it, the frame's update answers
        {kFirstTool + 2, false, false, {}}, // declined by the only target that has it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_router.Route(c.id), c.routed) << c.id;
        CommandUI ui;
        m_router.UpdateUI(c.id, ui);
        EXPECT_EQ(ui.IsEnabled(), c.enabled) << c.id;
        EXPECT_EQ(ui.GetCheck(), c.check) << c.id;
    }
    EXPECT_EQ(m_log, "view:50000 doc:50001 ");
}

TEST_F(RouterFixture, BoundActionRoutesAndFollowsUpdates) {
    m_router.Attach(m_document, RoutingStage::Document);
    Handles(m_document, "doc", kFileSave);
    // The update holds this variable by reference, so changing it shows in the actions only after
    // the next UpdateActions.
    bool modified = false;
    m_document.OnUpdate(kFileSave, [&modified](int, CommandUI& ui) {
        ui.Enable(modified);
        ui.SetCheck(modified ? 1 : 0);
        ui.SetText(modified ? "Save*" : "Save");
    });
    QAction save;
    QAction orphan;
    m_router.BindAction(&save, kFileSave);
    m_router.BindAction(&orphan, 37381);

    m_router.UpdateActions();
    EXPECT_FALSE(save.isEnabled());
    EXPECT_FALSE(save.isChecked());
    EXPECT_EQ(save.text(), "Save");
    EXPECT_FALSE(orphan.isEnabled());

    modified = true;
    m_router.UpdateActions();
    EXPECT_TRUE(save.isEnabled());
    // A QAction reports itself checked only when it is checkable. The test never makes it so,
    // which leaves that to the router.
    EXPECT_TRUE(save.isChecked());
    EXPECT_EQ(save.text(), "Save*");

    save.trigger();
    EXPECT_EQ(m_log, "doc:57603 ");

    // Binding again must replace the old id: if both stayed connected, the next trigger would log
    // 57603 a second time. A disabled QAction ignores trigger, so this also relies on the action
    // still being enabled.
    m_router.BindAction(&save, kWindowNew);
    Handles(m_document, "doc", kWindowNew);
    save.trigger();
    EXPECT_EQ(m_log, "doc:57603 doc:57648 ") << "a rebound action routes its new id only";
}

TEST_F(RouterFixture, DestroyedActionsAreDropped) {
    m_router.Attach(m_document, RoutingStage::Document);
    Handles(m_document, "doc", kFileSave);
    auto doomed = std::make_unique<QAction>();
    m_router.BindAction(doomed.get(), kFileSave);
    // The action dies while bound. UpdateActions would then follow a dangling pointer if the
    // binding had stayed.
    doomed.reset();
    m_router.UpdateActions();
    EXPECT_TRUE(m_router.Route(kFileSave));
}

TEST_F(RouterFixture, RemovedTargetsNoLongerAnswer) {
    m_router.Attach(m_frame, RoutingStage::Frame);
    Handles(m_frame, "frame", kFileSave);
    {
        // Leaves the block without a Detach, so its destructor has to take it off the router. The
        // second Route then reaches the frame.
        CommandTarget closingView;
        m_router.Attach(closingView, RoutingStage::View);
        Handles(closingView, "view", kFileSave);
        m_router.Route(kFileSave);
    }
    m_router.Route(kFileSave);
    m_router.Detach(m_frame);
    EXPECT_FALSE(m_frame.IsAttached());
    EXPECT_FALSE(m_router.Route(kFileSave));
    EXPECT_EQ(m_log, "view:57603 frame:57603 ");
}

TEST_F(RouterFixture, HandlerMayDestroyItsOwnTarget) {
    auto view = std::make_unique<CommandTarget>();
    m_router.Attach(*view, RoutingStage::View);
    const std::string name = "closing view";
    view->OnCommand(kFileSave, [&view, name, this](int) {
        // Destroys the target that owns the running handler. The next line still reads the
        // captured name and this, so the router must keep the callable alive until it returns.
        view.reset();
        m_log = name;
    });
    EXPECT_TRUE(m_router.Route(kFileSave));
    EXPECT_EQ(m_log, "closing view");
    EXPECT_FALSE(m_router.Route(kFileSave));
}

// Uses no fixture, because here the router must die first; the target then has to learn that it is
// no longer attached.
TEST(CommandRouter, TargetOutlivesItsRouter) {
    CommandTarget target;
    {
        CommandRouter router;
        router.Attach(target, RoutingStage::Application);
        EXPECT_TRUE(target.IsAttached());
    }
    EXPECT_FALSE(target.IsAttached());
}

/*
 * Carries a command id to the first target that accepts it, and works out how the actions bound to
 * that id should look. Targets hold tables of id ranges with handlers; the router holds the
 * targets in a chain sorted by stage. Each side points to the other, so Attach, Detach and both
 * destructors must keep m_chain and m_router in step. Handlers may change the chain or the
 * bindings while they run, so the walks that call them use snapshots and copies. A triggered
 * action goes to Route, and UpdateActions asks UpdateUI about each binding.
 */
#include "platform/CommandRouter.h"

#include <QAction>

#include <algorithm>
#include <stdexcept>

namespace plat {

namespace {

// Both ends belong to the range, so a single id, with firstId equal to lastId, passes.
void RequireRange(int firstId, int lastId) {
    if (firstId > lastId)
        throw std::invalid_argument("command range " + std::to_string(firstId) + ".." +
                                    std::to_string(lastId) + " is empty");
}

} // namespace

// The chain holds plain pointers, so a target has to leave it before it goes away.
CommandTarget::~CommandTarget() {
    if (m_router != nullptr)
        m_router->Detach(*this);
}

void CommandTarget::OnCommand(int id, CommandHandler handler) {
    OnCommandRange(id, id, std::move(handler));
}

// The wrapper returns true, so a handler registered this way ends the routing whenever it runs.
void CommandTarget::OnCommandRange(int firstId, int lastId, CommandHandler handler) {
    OnDecliningCommandRange(firstId, lastId, [run = std::move(handler)](int id) {
        run(id);
        return true;
    });
}

void CommandTarget::OnUpdate(int id, CommandUpdateHandler handler) {
    OnUpdateRange(id, id, std::move(handler));
}

void CommandTarget::OnUpdateRange(int firstId, int lastId, CommandUpdateHandler handler) {
    OnDecliningUpdateRange(firstId, lastId, [run = std::move(handler)](int id, CommandUI& ui) {
        run(id, ui);
        return true;
    });
}

void CommandTarget::OnDecliningCommandRange(int firstId, int lastId,
                                            DecliningCommandHandler handler) {
    RequireRange(firstId, lastId);
    m_commands.push_back({firstId, lastId, std::move(handler)});
}

void CommandTarget::OnDecliningUpdateRange(int firstId, int lastId,
                                           DecliningUpdateHandler handler) {
    RequireRange(firstId, lastId);
    m_updates.push_back({firstId, lastId, std::move(handler)});
}

// The pointer leads into the vector and is valid only until the table changes. Code that runs the
// handler copies it first.
template <typename Handler>
const Handler* CommandTarget::Find(const std::vector<Entry<Handler>>& entries, int id) {
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const auto& entry) {
        return entry.firstId <= id && id <= entry.lastId;
    });
    return found != entries.end() ? &found->handler : nullptr;
}

const DecliningCommandHandler* CommandTarget::FindCommandHandler(int id) const {
    return Find(m_commands, id);
}

const DecliningUpdateHandler* CommandTarget::FindUpdateHandler(int id) const {
    return Find(m_updates, id);
}

CommandRouter::CommandRouter(QObject* parent) : QObject(parent) {}

// Targets may outlive the router; without this their destructors would call Detach on a destroyed
// object.
CommandRouter::~CommandRouter() {
    for (const Link& link : m_chain)
        link.target->m_router = nullptr;
}

void CommandRouter::Attach(CommandTarget& target, RoutingStage stage) {
    // A target is in one chain at most. Attaching it again moves it, also within the same router,
    // where it may get another stage.
    if (target.m_router != nullptr)
        target.m_router->Detach(target);
    // Inserting before the first later stage keeps the chain sorted, with the newest target last
    // in its stage: in 1, 2, 2, 4 a new 2 goes just before the 4.
    const auto after = std::find_if(m_chain.begin(), m_chain.end(),
                                    [stage](const Link& link) { return link.stage > stage; });
    m_chain.insert(after, {stage, &target});
    target.m_router = this;
}

void CommandRouter::Detach(CommandTarget& target) {
    if (target.m_router != this)
        return;
    std::erase_if(m_chain, [&target](const Link& link) { return link.target == &target; });
    target.m_router = nullptr;
}

// Each target is asked through its first matching entry. When that one declines, the walk moves on
// to the next target, not to another entry of the same one.
bool CommandRouter::Route(int id) {
    // A handler may change the chain (closing a view detaches its target); the snapshot
    // keeps the walk valid, and a target detached meanwhile is skipped.
    const std::vector<Link> chain = m_chain;
    for (const Link& link : chain) {
        // The pointer in the snapshot may belong to a destroyed target, so it is only compared
        // here and not followed until it is found in the live chain.
        if (!IsInChain(link.target))
            continue;
        if (const DecliningCommandHandler* handler = link.target->FindCommandHandler(id)) {
            // A handler may destroy its own target, and with it the stored function; the
            // copy keeps what runs alive.
            const DecliningCommandHandler run = *handler;
            if (run(id))
                return true;
        }
    }
    return false;
}

// Asks the update handlers in chain order until one accepts. An enabled state they have set is
// kept; otherwise the id is enabled when some target can run it.
bool CommandRouter::UpdateUI(int id, CommandUI& ui) {
    const std::vector<Link> chain = m_chain;
    std::vector<const CommandTarget*> declined;
    bool answered = false;
    for (const Link& link : chain) {
        if (!IsInChain(link.target))
            continue;
        if (const DecliningUpdateHandler* handler = link.target->FindUpdateHandler(id)) {
            const DecliningUpdateHandler run = *handler;
            if (run(id, ui)) {
                answered = true;
                break;
            }
            declined.push_back(link.target);
        }
    }
    // The live chain is used because handlers may have changed it. A target that declined the
    // update does not count: if it alone has a command handler, the id is disabled, but a second
    // target with one enables it.
    if (!ui.m_enabled.has_value())
        ui.m_enabled = std::any_of(m_chain.begin(), m_chain.end(), [&](const Link& link) {
            return std::find(declined.begin(), declined.end(), link.target) == declined.end() &&
                   link.target->FindCommandHandler(id) != nullptr;
        });
    return answered;
}

// Finds the stage that would take the command without running the command. Update handlers do run,
// on a scratch object, and one that declines rules its target out.
std::optional<RoutingStage> CommandRouter::FindCommandStage(int id) {
    const std::vector<Link> chain = m_chain;
    for (const Link& link : chain) {
        if (!IsInChain(link.target) || !link.target->FindCommandHandler(id))
            continue;
        if (const DecliningUpdateHandler* update = link.target->FindUpdateHandler(id)) {
            CommandUI scratch;
            const DecliningUpdateHandler run = *update;
            if (!run(id, scratch))
                continue;
        }
        return link.stage;
    }
    return std::nullopt;
}

// Compares addresses only, so it can be given a pointer to a target that no longer exists.
bool CommandRouter::IsInChain(const CommandTarget* target) const {
    return std::any_of(m_chain.begin(), m_chain.end(),
                       [target](const Link& link) { return link.target == target; });
}

bool CommandRouter::HasCommandHandler(int id) const {
    return std::any_of(m_chain.begin(), m_chain.end(), [id](const Link& link) {
        return link.target->FindCommandHandler(id) != nullptr;
    });
}

void CommandRouter::BindAction(QAction* action, int id) {
    if (action == nullptr)
        return;
    // Bars made again and again between two idle updates would otherwise pile up the
    // bindings of their destroyed actions.
    std::erase_if(m_bindings, [](const Binding& b) { return b.action.isNull(); });
    const auto bound = std::find_if(m_bindings.begin(), m_bindings.end(),
                                    [action](const Binding& b) { return b.action == action; });
    if (bound != m_bindings.end()) {
        // An action has one binding. If the old connection stayed, one trigger would route both
        // the old and the new id.
        QObject::disconnect(bound->connection);
        m_bindings.erase(bound);
    }
    // With the router as context object, Qt drops the connection when the router is destroyed, so
    // the lambda cannot run on a dead router.
    const auto connection = connect(action, &QAction::triggered, this, [this, id] { Route(id); });
    m_bindings.push_back({action, id, connection});
}

bool CommandRouter::IsBound(int id) const {
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [id](const Binding& b) { return b.id == id && !b.action.isNull(); });
}

void CommandRouter::UpdateActions() {
    std::erase_if(m_bindings, [](const Binding& b) { return b.action.isNull(); });
    // An update handler may bind or destroy actions; work on a snapshot.
    const std::vector<Binding> bindings = m_bindings;
    for (const Binding& binding : bindings) {
        CommandUI ui;
        UpdateUI(binding.id, ui);
        // Fetched after UpdateUI, because a handler may have destroyed the action, which leaves
        // this pointer null.
        QAction* action = binding.action.data();
        if (action == nullptr)
            continue;
        action->setEnabled(ui.IsEnabled());
        if (ui.GetCheck().has_value()) {
            // A QAction shows a check only when it is checkable, so that comes first. setChecked
            // does not emit triggered, so the update routes no command. Any value but 0 shows as
            // checked.
            action->setCheckable(true);
            action->setChecked(*ui.GetCheck() != 0);
        }
        if (ui.GetText().has_value())
            action->setText(*ui.GetText());
    }
}

} // namespace plat

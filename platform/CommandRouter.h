#pragma once
// Command routing: menu and tool-bar commands are integer ids, handled by the first target
// along a chain (view, document, frame, application) that has a handler for the id. The
// same chain answers whether a command is enabled or checked, and bound QActions follow
// those answers. A handler may decline an id (the tool manager does for a command the
// current tool has no handler for): the command then goes on to the next target that has
// one, as if the declining target had no handler at all.
//
// A CommandTarget belongs to the object whose handlers it holds (a view, the document...);
// the router only points at it. Destroying an attached target detaches it, so a view may
// close at any time, even from inside one of its own handlers.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;

namespace plat {

// What an update handler says about one command. Anything it does not set stays as it was.
class CommandUI {
public:
    void Enable(bool enabled = true) { m_enabled = enabled; }
    // 0 clear, 1 checked, 2 indeterminate (a menu item shows it as checked).
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(const QString& text) { m_text = text; }

    // False until Enable was called or the router decided.
    bool IsEnabled() const { return m_enabled.value_or(false); }
    const std::optional<int>& GetCheck() const { return m_check; }
    const std::optional<QString>& GetText() const { return m_text; }

private:
    friend class CommandRouter;

    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<QString> m_text;
};

using CommandHandler = std::function<void(int id)>;
using CommandUpdateHandler = std::function<void(int id, CommandUI& ui)>;
// Handlers that answer false to decline the id. A target whose update handler declines an id
// counts as having no command handler for it when the router decides the enabled state.
using DecliningCommandHandler = std::function<bool(int id)>;
using DecliningUpdateHandler = std::function<bool(int id, CommandUI& ui)>;

class CommandRouter;

// The handlers of one object. Entries are searched in the order they were added and the
// first whose range holds the id answers, so a single id added before a range overrides it.
class CommandTarget {
public:
    CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;
    ~CommandTarget();

    void OnCommand(int id, CommandHandler handler);
    // Throws std::invalid_argument when firstId > lastId.
    void OnCommandRange(int firstId, int lastId, CommandHandler handler);
    void OnUpdate(int id, CommandUpdateHandler handler);
    void OnUpdateRange(int firstId, int lastId, CommandUpdateHandler handler);
    // Handlers of a range that may decline each id; the next target is then asked.
    void OnDecliningCommandRange(int firstId, int lastId, DecliningCommandHandler handler);
    void OnDecliningUpdateRange(int firstId, int lastId, DecliningUpdateHandler handler);

    // A handler answers true unless it declined the id.
    const DecliningCommandHandler* FindCommandHandler(int id) const;
    const DecliningUpdateHandler* FindUpdateHandler(int id) const;
    bool IsAttached() const { return m_router != nullptr; }

private:
    friend class CommandRouter;

    template <typename Handler>
    struct Entry {
        int firstId;
        int lastId;
        Handler handler;
    };
    template <typename Handler>
    static const Handler* Find(const std::vector<Entry<Handler>>& entries, int id);

    std::vector<Entry<DecliningCommandHandler>> m_commands;
    std::vector<Entry<DecliningUpdateHandler>> m_updates;
    CommandRouter* m_router = nullptr;
};

// Where a target stands in the chain. Targets of one stage are asked in the order they
// were attached. The tools answer for the document before its own commands do.
enum class RoutingStage { View, Tool, Document, Frame, Application };

class CommandRouter : public QObject {
public:
    explicit CommandRouter(QObject* parent = nullptr);
    ~CommandRouter() override;

    // Puts the target in the chain; a target attached elsewhere (to this router or another)
    // is moved. The target must outlive its attachment or detach itself by being destroyed.
    void Attach(CommandTarget& target, RoutingStage stage);
    // Takes the target out of the chain; nothing happens when it is not in it.
    void Detach(CommandTarget& target);

    // Runs the handlers along the chain for id until one does not decline it. False when
    // every handler declined or there is none.
    bool Route(int id);
    // Asks the targets with an update handler for id until one does not decline it. When no
    // handler enabled or disabled the command, it is enabled exactly when a target that did
    // not decline the update has a command handler. Returns whether an update handler
    // answered.
    bool UpdateUI(int id, CommandUI& ui);
    // Whether some target has a handler for id (it may still decline it when run).
    bool HasCommandHandler(int id) const;
    // The stage of the target that would run the command: the first with a command handler
    // whose target does not decline the command's update. None when no target would.
    std::optional<RoutingStage> FindCommandStage(int id);

    // Makes the action route id when triggered; binding an action again replaces its id.
    // The router does not own the action; a destroyed action is dropped.
    void BindAction(QAction* action, int id);
    // Whether a live action (a menu item, a bar button, a status pane) routes the id.
    bool IsBound(int id) const;
    // Sets every bound action's enabled state, and its check and text where an update
    // handler gave them. Call it before a menu shows and when the program becomes idle.
    void UpdateActions();

private:
    struct Link {
        RoutingStage stage;
        CommandTarget* target;
    };
    bool IsInChain(const CommandTarget* target) const;

    struct Binding {
        QPointer<QAction> action;
        int id;
        QMetaObject::Connection connection;
    };

    std::vector<Link> m_chain;
    std::vector<Binding> m_bindings;
};

} // namespace plat

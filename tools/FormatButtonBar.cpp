/*
 * Turns a click on the bar's format button into the trigger of a QAction that the tool host has
 * bound to the command.
 */
#include "tools/FormatButtonBar.h"

#include "tools/CadTool.h"
#include "tools/ToolCommands.h"

#include <QAction>

CFormatButtonBar::CFormatButtonBar(CToolOptionOwner* tool, int templateId, int formatCommand)
    : CToolOptionDialogBar(tool, templateId), m_formatCommand(formatCommand) {}

// A repeated call keeps the first action, so the command is bound once. If there was no host, a
// later call can still bind it.
void CFormatButtonBar::InitControls() {
    CToolHost* host = GetToolHost();
    if (!host || m_formatAction)
        return;
    m_formatAction = new QAction(this);
    host->BindCommandAction(m_formatAction, m_formatCommand);
}

int CFormatButtonBar::OnDefaultCommand(int controlId, int notification) {
    if (controlId != ID_DIMENSION_FORMAT || notification != OPTION_NOTIFY_CLICKED)
        return CToolOptionDialogBar::OnDefaultCommand(controlId, notification);
    if (m_formatAction)
        m_formatAction->trigger();
    return 1;
}

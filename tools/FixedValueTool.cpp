/*
 * Routes the option bar's questions by control id to the arrays of the concrete tool, so a stored
 * value lands directly in the fields that the tool's steps read. Until SetOptionFields is called
 * the spans are empty and each lookup fails. Spans own nothing, so the arrays must live as long as
 * they are used here.
 */
#include "tools/FixedValueTool.h"

void CFixedValueTool::SetOptionFields(std::span<CFixedValue> fields,
                                      std::span<CToolSwitch> switches) {
    m_fields = fields;
    m_switches = switches;
}

void CFixedValueTool::AddFixedValueOption(const char* name, const CFixedValue& field) {
    AddValueOption(name, field.valueId, field.checkId, kPlainValueKind, 1, kWithHistory);
}

int CFixedValueTool::IsValidValue(int controlId, OptionValue* values, int count) {
    return IsValidFixedValue(m_fields, controlId, values, count);
}

int CFixedValueTool::SetValue(int controlId, OptionValue* values, int count) {
    return SetFixedValue(m_fields, controlId, values, count);
}

int CFixedValueTool::GetValue(int controlId, OptionValue* values, int count) {
    return GetFixedValue(m_fields, controlId, values, count);
}

// Switches are asked first: an id found there never reaches the fixed flags, and an unknown id
// changes nothing.
void CFixedValueTool::SetInt(int controlId, int value) {
    if (!SetSwitch(m_switches, controlId, value))
        SetFixedFlag(m_fields, controlId, value);
}

int CFixedValueTool::GetInt(int controlId, int* value) {
    return GetSwitch(m_switches, controlId, value) ? 1 : GetFixedFlag(m_fields, controlId, value);
}

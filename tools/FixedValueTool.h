#pragma once
// A drawing tool whose option bar holds fixable numbers and plain switches (FixedValueOption.h).
// It answers the option infos' typed questions from its fields and switches, so that a
// concrete tool only declares them and reads them in its construction steps.

#include "tools/CadTool.h"
#include "tools/FixedValueOption.h"

#include <span>

// The tool's first pending shape when it is of the class, else null.
template <class Shape>
Shape* PendingShapeAs(const CCadTool& tool) {
    return tool.IsPendingEmpty() ? nullptr : dynamic_cast<Shape*>(tool.GetPendingShape(0));
}

class CFixedValueTool : public CCadTool {
public:
    int IsValidValue(int controlId, OptionValue* values, int count) override;
    int SetValue(int controlId, OptionValue* values, int count) override;
    int GetValue(int controlId, OptionValue* values, int count) override;
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;

protected:
    explicit CFixedValueTool(int commandId) : CCadTool(commandId) {}

    // The tool's own storage (members of the concrete tool), given once in its constructor.
    void SetOptionFields(std::span<CFixedValue> fields, std::span<CToolSwitch> switches);
    // A value option with its check box and a history, for the field.
    void AddFixedValueOption(const char* name, const CFixedValue& field);

private:
    std::span<CFixedValue> m_fields;
    std::span<CToolSwitch> m_switches;
};

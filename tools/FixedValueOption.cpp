/*
 * Looks up a tool's option-bar numbers and switches by control id and reads or writes them in
 * place, keeping no state of its own. Values are found by their edit combo, flags by their check
 * box. Checking and storing share one acceptance test, so a value reported as valid is also one
 * that gets stored. A failed call returns 0 and leaves fields and outputs as they were.
 */
#include "tools/FixedValueOption.h"

#include "tools/ToolOption.h"

#include <algorithm>
#include <cmath>

namespace {

// The callers pass a span by value: the copy still views their elements, so the returned pointer
// stays good after the call. A container passed this way would leave it dangling. For a duplicate
// id the first field wins.
template <class Fields>
auto* FindByValueId(Fields fields, int valueId) {
    const auto found = std::ranges::find(fields, valueId, &CFixedValue::valueId);
    return found != fields.end() ? &*found : nullptr;
}

template <class Fields>
auto* FindByCheckId(Fields fields, int checkId) {
    const auto found = std::ranges::find(fields, checkId, &CFixedValue::checkId);
    return found != fields.end() ? &*found : nullptr;
}

bool Accepts(const CFixedValue& field, const OptionValue* values, int count) {
    if (!values || count < 1 || !values[0].valid)
        return false;
    const double value = values[0].GetValue();
    // The finite test is needed on its own: infinity would pass both comparisons with 0, and NaN
    // would pass in a field without limits. A 0 is refused under positiveOnly but taken under
    // nonNegative.
    return std::isfinite(value) && (!field.positiveOnly || value > 0) &&
           (!field.nonNegative || value >= 0);
}

} // namespace

int IsValidFixedValue(std::span<const CFixedValue> fields, int valueId, const OptionValue* values,
                      int count) {
    const CFixedValue* field = FindByValueId(fields, valueId);
    return field && Accepts(*field, values, count) ? 1 : 0;
}

int SetFixedValue(std::span<CFixedValue> fields, int valueId, const OptionValue* values,
                  int count) {
    CFixedValue* field = FindByValueId(fields, valueId);
    if (!field || !Accepts(*field, values, count))
        return 0;
    field->value = values[0].GetValue();
    return 1;
}

int GetFixedValue(std::span<const CFixedValue> fields, int valueId, OptionValue* values,
                  int count) {
    const CFixedValue* field = FindByValueId(fields, valueId);
    if (!field || !values || count < 1)
        return 0;
    values[0].SetValue(field->value);
    values[0].valid = 1;
    return 1;
}

int SetFixedFlag(std::span<CFixedValue> fields, int checkId, int value) {
    CFixedValue* field = FindByCheckId(fields, checkId);
    if (!field)
        return 0;
    field->fixed = value != 0 ? 1 : 0;
    return 1;
}

int GetFixedFlag(std::span<const CFixedValue> fields, int checkId, int* value) {
    const CFixedValue* field = FindByCheckId(fields, checkId);
    if (!field || !value)
        return 0;
    *value = field->fixed;
    return 1;
}

int SetSwitch(std::span<CToolSwitch> switches, int checkId, int value) {
    const auto found = std::ranges::find(switches, checkId, &CToolSwitch::checkId);
    if (found == switches.end())
        return 0;
    found->value = value != 0 ? 1 : 0;
    return 1;
}

int GetSwitch(std::span<const CToolSwitch> switches, int checkId, int* value) {
    const auto found = std::ranges::find(switches, checkId, &CToolSwitch::checkId);
    if (found == switches.end() || !value)
        return 0;
    *value = found->value;
    return 1;
}

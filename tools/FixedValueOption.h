#pragma once
// A number on a tool's option bar that the user may fix (a length, an angle, a width), and
// a plain switch. The number sits in an edit combo, and a check box beside it says whether
// the tool holds to it. The line, polygon and rectangle tools keep their numbers and
// switches this way and answer the option infos' typed questions (ToolOption.h) for them
// through the functions below.

#include <span>

struct OptionValue;

struct CFixedValue {
    int valueId; // the edit combo
    int checkId; // the check box
    double value;
    int fixed = 0;
    // The value must be above 0 (a length); otherwise any finite number is taken.
    bool positiveOnly = false;
    // The value must be 0 or above (a ratio).
    bool nonNegative = false;
};

// Each answers 0 (taking nothing) for an id that none of the fields has. A value is taken
// from the first record when it is valid and finite (and above 0 where positiveOnly).
int IsValidFixedValue(std::span<const CFixedValue> fields, int valueId, const OptionValue* values,
                      int count);
// Stores the first record's value; 1 when the field is there and took it.
int SetFixedValue(std::span<CFixedValue> fields, int valueId, const OptionValue* values, int count);
// The field's value into the first record, marked valid; 1 when the field is there.
int GetFixedValue(std::span<const CFixedValue> fields, int valueId, OptionValue* values, int count);
// The fixed flag by check box: 1 for any value other than 0. 1 when the field is there.
int SetFixedFlag(std::span<CFixedValue> fields, int checkId, int value);
int GetFixedFlag(std::span<const CFixedValue> fields, int checkId, int* value);

// A check box of its own: the value is 0 or 1.
struct CToolSwitch {
    int checkId;
    int value = 0;
};

// 1 for any value other than 0; 1 when a switch has the check box.
int SetSwitch(std::span<CToolSwitch> switches, int checkId, int value);
int GetSwitch(std::span<const CToolSwitch> switches, int checkId, int* value);

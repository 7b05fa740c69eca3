/*
 * Looks up the plug-in's texts by id in one UTF-8 table and converts them to CP932 on request.
 */
#include "SpindraText.h"

#include "Cp932Text.h"

#include <map>
#include <string>

namespace spindra {

namespace {

struct StringRow {
    int id;
    const char* text; // UTF-8
};

// %s and %d are printf markers, %1 and %2 are for QString::arg; a changed text must keep its
// markers.
constexpr StringRow kStrings[] = {
    {kStringGCodeCaption, "G-CODE"},
    {kStringGCodePrompt, "G-CODE出力する図形を選択（右ボタンで基準点設定、選択終了）"},
    {kStringExportFailed, "G-CODE出力に失敗しました。"},
    {kStringExportResult, "[保存場所]\r\n%s\r\n[行数]\r\n%d"},
    {kStringBendHoleCaption, "曲げ部分穴"},
    {kStringBendHolePrompts, "始点を指定\n終点を指定"},
    {kStringCornerDentCaption, "へこみ食い込み"},
    {kStringCornerDentPrompt, "図形（ポリゴン）を選択"},
    {kStringPolygonNotClosed, "図形（ポリゴン）が閉じていません。"},
    {kStringNotANumber, "数字を入力してください。"},
    {kStringNumberRange, "%1 から %2 までの数字を入力してください。"},
};

} // namespace

const char* SpindraStringUtf8(int id) {
    for (const StringRow& row : kStrings)
        if (row.id == id)
            return row.text;
    return "";
}

const char* SpindraString(int id) {
    // Map nodes stay in place when others are added, so a pointer handed out earlier remains
    // valid.
    static std::map<int, std::string> converted;
    auto found = converted.find(id);
    if (found == converted.end())
        found = converted.emplace(id, cp932::FromUtf8(SpindraStringUtf8(id))).first;
    return found->second.c_str();
}

} // namespace spindra

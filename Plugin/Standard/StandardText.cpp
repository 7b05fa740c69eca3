/*
 * Looks up the tools' captions and prompts by id and converts them from UTF-8 to code page 932 on
 * first use. StandardString asks StandardStringUtf8 for the row and keeps the converted text in a
 * static map, so later calls for the same id skip both steps.
 */
#include "StandardText.h"

#include "Cp932Text.h"

#include <map>
#include <string>

namespace {

struct StringRow {
    int id;
    const char* text; // UTF-8
};

// Ids have gaps, and the linear search does not depend on their order; with a repeated id the
// first row would win. Prompts for successive steps share one string, separated by line breaks.
constexpr StringRow kStrings[] = {
    {1, "面取り"},
    {2, "長さを指定\n長さを指定"},
    {3, "1本目の線を指定\n2本目の線を指定"},
    {4, "部分消去"},
    {5, "左ドラッグで消去したい部分を囲む"},
    {6, "線延長"},
    {7, "目標の線を指定\n延ばす線を指定（最初の線を選択すると解除）"},
    {8, "線分線切断"},
    {9, "切断する線を指定\n切断点を指定する線を指定"},
    {10, "角丸め"},
    {13, "トリム"},
    {15, "半円"},
    {16, "始点を指定\n終点を指定\n方向を指定"},
    {17, "1/4円"},
    {19, "ストレッチ"},
    {22, "接線"},
    {24, "円、楕円、円弧を指定"},
    {25, "平行線"},
    {28, "円と円の接線"},
    {29, "一つの線・円に接する円"},
    {32, "二つの線・円に接する円"},
    {35, "三つの線・円に接する円"},
    {39, "仮点"},
    {40, "図形計測"},
    {41, "長さや面積を計測する図形を選択"},
    {42, "円周上コピー"},
    {43, "中心を指定\n半径を指定\n角度を指定"},
    {44, "図形を選択（右ボタンで終了と基準点指定）"},
    {45, "ブール演算"},
    {46, "1つ目の図形を選択\n2つ目の図形を選択"},
    {47, "正多角形"},
    {48, "中心指定\n大きさ指定"},
    {49, "オフセット線"},
    {50, "線を選択"},
    {51, "複写位置を指定"},
    {52, "自由回転"},
    {53, "図形を選択（右ボタンで終了と基準点指定）"},
    {54, "中心を指定\n角度を指定"},
    {55, "2本線"},
    {56, "1点目を指定\n2点目を指定\n頂点を指定"},
    {57, "中間線"},
    {58, "一つ目の線を指定\n二つ目の線を指定"},
    {59, "始点を指定\n始点を指定\n終点を指定"},
    {60, "円の中心"},
    {61, "円を選択"},
    {62, "長さを指定"},
    {63, "垂線"},
    {66, "袋文字"},
    {67, "線整理"},
    {69, "２線間の角度計測"},
    {70, "一つ目の線を指定\n二つ目の線を指定"},
    {71, "傾き補正"},
    {74, "２線間の角度"},
    {75, "一つ目の線を指定\n二つ目の線を指定"},
    {76, "半径を指定\n半径を指定\n文字位置を指定"},
};

} // namespace

const char* StandardStringUtf8(int id) {
    for (const StringRow& row : kStrings)
        if (row.id == id)
            return row.text;
    return nullptr;
}

const char* StandardString(int id) {
    static std::map<int, std::string> converted;
    auto found = converted.find(id);
    if (found == converted.end()) {
        const char* text = StandardStringUtf8(id);
        // An unknown id is cached as an empty string: 11 has no row, so StandardStringUtf8 gives
        // null but this function gives "".
        found = converted.emplace(id, text ? cp932::FromUtf8(text) : std::string()).first;
    }
    // The pointer stays valid after later insertions, because map nodes do not move and no entry
    // is erased or changed.
    return found->second.c_str();
}

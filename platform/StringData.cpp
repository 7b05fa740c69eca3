// The program's string table. Rows stay sorted by id (checked when this file compiles);
// adding a string is adding one row in its place.

#include "platform/StringTable.h"

#include <array>

namespace plat {

namespace {

// A row may hold several fields separated by "\n", which StringSubField picks by position: in row
// 172, field 1 is "A1,841,594". Blank fields count too: in row 128, field 1 is empty and field 2
// is "Brvl", so dropping the blank one would shift all that follow. Adjacent literals join without
// a separator, so row 239 is one sentence while row 172 needs its explicit "\n". Placeholders such
// as "%1" are stored as plain text, and the lookup functions return them unreplaced.
constexpr std::array kStrings = std::to_array<StringEntry>({
    {100, "OLE の初期化に失敗しました。 OLE ﾗｲﾌﾞﾗﾘのﾊﾞｰｼﾞｮﾝが正しいことを確認してください。"},
    {128, "Brivel\n\nBrvl\nBrivel ﾌｧｲﾙ (*.bvx)\n.bvx\nBrivel.Document\nBrivel Document"},
    {129, "bvx"},
    {130, "Brivel Object Format"},
    {168, "3,4,5,6,8,10,12,15,18,20,25,30,35,40"},
    {169, "$$BrivelText$$"},
    {170, "Brivelのファイルではありません（HEADER異常）。"},
    {171, "0.5,1,1.5,2,3,4,5,6,7,8,9,10,12,15"},
    {172, "A0,1189,841\n"
          "A1,841,594\n"
          "A2,594,420\n"
          "A3,420,297\n"
          "A4,297,210\n"
          "A5,210,148\n"
          "B1,1030,728\n"
          "B2,728,515\n"
          "B3,515,364\n"
          "B4,364,257\n"
          "B5,257,182"},
    {173, "A3,420,297"},
    {174, "1:1000,-1000\n"
          "1:600,-600\n"
          "1:500,-500\n"
          "1:300,-300\n"
          "1:200,-200\n"
          "1:100,-100\n"
          "1:50,-50\n"
          "1:30,-30\n"
          "1:20,-20\n"
          "1:10,-10\n"
          "1:5,-5\n"
          "1:3,-3\n"
          "1:2,-2\n"
          "1:1,1.0\n"
          "10:1,10\n"
          "50:1,50\n"
          "100:1,100\n"
          "200:1,200"},
    {175, "1 : 1,1.0"},
    {192, "保存に失敗しました"},
    {195, "同じ名前のレイヤーがすでに存在します"},
    {224, "$$DornwellText$$"},
    {225, "10,25,50,75,100,200,300,500,1000"},
    {236, "(%gX%g)"},
    {237, "200, 150, 100, 75, 50, 25"},
    {238, "0.9.5f\n1.2.0"},
    {239, "このファイルは新しいバージョンのプログラムで作成されています。読み込みに失敗するかもしれ"
          "ません。読み込みますか？"},
    {240, "このファイルは新しいバージョンで作成されています。一部図形が正常に読み込めないかもしれ"
          "ません。"},
    {242, "\"%1\"認識できないファイル形式です。"},
    {32784, "0, 0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0"},
    {61440, "開く"},
    {61441, "名前を付けて保存"},
    {61442, "すべてのファイル (*.*)"},
    {61443, "無題"},
    {61697, "ドキュメントを開くことができません。"},
    {61699, "%1 への変更を保存しますか?"},
    {61728, "予期しないファイル形式です。"},
});

// Using >= rejects a repeated id as well as a misplaced one: 130 followed by 130 fails just as 168
// followed by 130 does.
constexpr bool IdsStrictlyIncrease() {
    for (size_t i = 1; i < kStrings.size(); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
// The binary search in FindEntry depends on this order; in an unsorted table it could miss rows
// that exist.
static_assert(IdsStrictlyIncrease(), "string ids must be unique and in increasing order");

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const StringEntry> StringEntries() {
    return kStrings;
}

} // namespace plat

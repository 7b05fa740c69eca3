#pragma once
// The update hints with which the document tells its views what changed: the hint codes, the
// objects that travel with some of them, and the kinds those objects carry. The views react
// to them; the drawing structure and undo send them through the document.
//
// Hint objects live on the sender's stack for the duration of the call; receivers read them
// and keep nothing.

#include "core/CadObject.h"
#include "core/FloatPoint.h"

#include <variant>

class CCadLayer;
class CCadPage;
class CCadShape;
class CCadSheet;

inline constexpr int HINT_TOOL_OVERLAY = 0;
inline constexpr int HINT_TOOL_HANDLES = 1;
inline constexpr int HINT_TOOL_PENDING = 2;
inline constexpr int HINT_TOOL_SELECTION = 3;
inline constexpr int HINT_REDRAW = 4;
inline constexpr int HINT_SHAPE = 5;
inline constexpr int HINT_PAGE = 6;
inline constexpr int HINT_LAYER = 7;
inline constexpr int HINT_SHEET = 8;
inline constexpr int HINT_CLEAR = 9;
inline constexpr int HINT_PRINTER = 10;
inline constexpr int HINT_PRINT_AREA = 11;
inline constexpr int HINT_DISPLAY_MODE = 12;
inline constexpr int HINT_PARTS = 13;
inline constexpr int HINT_PARTS_GROUPS = 14;
inline constexpr int HINT_PARTS_ACTUAL_SIZE = 15;
inline constexpr int HINT_ZOOM = 16;
inline constexpr int HINT_VISIBLE_AREA = 17;
inline constexpr int HINT_SCROLL = 18;
inline constexpr int HINT_COLORS = 19;
inline constexpr int HINT_PRINT = 20;
inline constexpr int HINT_PRINT_PREVIEW = 21;
// Views ignore every code outside 0 to kHintCodeCount - 1.
inline constexpr int kHintCodeCount = 22;

constexpr bool IsKnownHintCode(int hint) {
    return hint >= 0 && hint < kHintCodeCount;
}

// Kinds of CCadPageUpdater.
inline constexpr int kPageHintInserted = 1;
inline constexpr int kPageHintCurrentChanged = 3;
inline constexpr int kPageHintPaperChanged = 4;
inline constexpr int kPageHintRemoved = 5;
inline constexpr int kPageHintRenamed = 6;

// Kinds of CLayerUpdater. For a change of the current layer the first layer is the previous
// current one and the second the new one.
inline constexpr int kLayerHintInserted = 1;
inline constexpr int kLayerHintRemoved = 2;
inline constexpr int kLayerHintCurrentChanged = 3;
inline constexpr int kLayerHintSettingsChanged = 4;

// Kinds of CSheetUpdater.
inline constexpr int kSheetHintAdded = 1;
inline constexpr int kSheetHintAddedQuietly = 2;
inline constexpr int kSheetHintCurrentChanged = 3;
inline constexpr int kSheetHintRemoved = 4;
inline constexpr int kSheetHintRenamed = 5;

// Kinds of CZoomUpdater.
inline constexpr int kZoomHintIn = 0;
inline constexpr int kZoomHintOut = 1;
inline constexpr int kZoomHintFitPaper = 2;
inline constexpr int kZoomHintAbsolute = 3;
inline constexpr int kZoomHintFitRect = 4;
inline constexpr double kZoomInFactor = 1.25;
inline constexpr double kZoomOutFactor = 0.8;

// A kind and two objects of one sort; each object is held by a counted reference while the
// updater lives. Which object is first and second for each kind is fixed by the sender.
template <class T>
class CStructureUpdater {
public:
    CStructureUpdater(int kind, T* first, T* second);
    ~CStructureUpdater();
    CStructureUpdater(const CStructureUpdater&) = delete;
    CStructureUpdater& operator=(const CStructureUpdater&) = delete;

    int GetKind() const { return m_kind; }
    T* GetFirst() const { return m_first.Get(); }
    T* GetSecond() const { return m_second.Get(); }

private:
    int m_kind;
    CObjectPtr<T> m_first;
    CObjectPtr<T> m_second;
};

extern template class CStructureUpdater<CCadPage>;
extern template class CStructureUpdater<CCadLayer>;
extern template class CStructureUpdater<CCadSheet>;

// Hint 6.
class CCadPageUpdater : public CStructureUpdater<CCadPage> {
public:
    using CStructureUpdater::CStructureUpdater;
};

// Hint 7.
class CLayerUpdater : public CStructureUpdater<CCadLayer> {
public:
    using CStructureUpdater::CStructureUpdater;
};

// Hint 8.
class CSheetUpdater : public CStructureUpdater<CCadSheet> {
public:
    using CStructureUpdater::CStructureUpdater;
};

// Hint 16. The sender fills the factor (kind 3) and the rectangle (kind 4, paper mm).
class CZoomUpdater {
public:
    explicit CZoomUpdater(int kind) : m_kind(kind) {}

    int m_kind;
    double m_factor = 1;
    CFloatRect m_rect;
};

// What travels with a hint, by code: the changed shape (5), a page, layer or sheet updater
// (6, 7, 8), a zoom updater (16), the main view's visible paper rectangle (17) or a paper
// vector in mm (18); nothing for the other codes. Receivers take the alternative their code
// names with std::get_if.
using CHintObject =
    std::variant<std::monostate, const CCadShape*, const CCadPageUpdater*, const CLayerUpdater*,
                 const CSheetUpdater*, const CZoomUpdater*, const CFloatRect*, const CFloatPoint*>;

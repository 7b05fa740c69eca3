/*
 * Connects the shapes library to the program's shared registries. A constant table pairs type
 * numbers with functions instantiated from MakePrototype, and one entry point hands that table to
 * the object manager, then sets up the arrow styles and the shape crossings. The table covers
 * styles, the size format and the face colour as well as drawable shapes.
 */
#include "shapes/ShapePrototypes.h"

#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "shapes/AngleShape.h"
#include "shapes/AngleStyle.h"
#include "shapes/ArrowStyle.h"
#include "shapes/BalloonShape.h"
#include "shapes/BalloonStyle.h"
#include "shapes/BitmapShape.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/DiameterShape.h"
#include "shapes/DimensionStyle.h"
#include "shapes/GroupShape.h"
#include "shapes/LabelShape.h"
#include "shapes/LabelStyle.h"
#include "shapes/LineShape.h"
#include "shapes/MarkShape.h"
#include "shapes/MarkStyle.h"
#include "shapes/MultiTextShape.h"
#include "shapes/OleShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/RadiusShape.h"
#include "shapes/ShapeCrossings.h"
#include "shapes/SizeFormat.h"
#include "shapes/SizeShape.h"
#include "shapes/SplineShape.h"
#include "shapes/TextShape.h"

namespace {

// One row per class. The factory registers them in its own fixed order, so the order of the
// rows does not matter.
inline constexpr CPrototypeMaker kShapePrototypes[] = {
    {kTypeLine, &MakePrototype<CLineShape>},
    {kTypeCircle, &MakePrototype<CCircleShape>},
    {kTypeArc, &MakePrototype<CCircleArcShape>},
    {kTypePolygon, &MakePrototype<CPolygonShape>},
    {kTypeSpline, &MakePrototype<CSplineShape>},
    {kTypeFace, &MakePrototype<CFaceColor>},
    {kTypeGroup, &MakePrototype<CGroupShape>},
    {kTypeSizeStyle, &MakePrototype<CSizeStyle>},
    {kTypeRadiusStyle, &MakePrototype<CRadiusStyle>},
    {kTypeDiameterStyle, &MakePrototype<CDiameterStyle>},
    {kTypeSizeFormat, &MakePrototype<CFormatStyle>},
    {kTypeText, &MakePrototype<CTextShape>},
    {kTypeMultiText, &MakePrototype<CMultiTextShape>},
    {kTypeBitmap, &MakePrototype<CBitmapShape>},
    {kTypeOle, &MakePrototype<COleClientShape>},
    {kTypeSize, &MakePrototype<CSizeShape>},
    {kTypeMark, &MakePrototype<CMarkShape>},
    {kTypeMarkStyle, &MakePrototype<CMarkStyle>},
    {kTypeRadius, &MakePrototype<CRadiusShape>},
    {kTypeDiameter, &MakePrototype<CDiameterShape>},
    {kTypeAngle, &MakePrototype<CAngleShape>},
    {kTypeAngleStyle, &MakePrototype<CAngleStyle>},
    {kTypeLabel, &MakePrototype<CLabelShape>},
    {kTypeLabelStyle, &MakePrototype<CLabelStyle>},
    {kTypeBalloon, &MakePrototype<CBalloonShape>},
    {kTypeBalloonStyle, &MakePrototype<CBalloonStyle>},
};

} // namespace

void RegisterShapePrototypes() {
    // The whole table goes over in one call, so a class added to it needs its header included
    // above and no further change here.
    GetObjectManager().RegisterPrototypes(kShapePrototypes);
    // The arrow registry installs the shape base's arrowhead explode function.
    GetArrowStyleManager();
    // Crossings have their own table of type pairs, covering only line, circle, arc, polygon and
    // spline. A row among the prototypes therefore gives a new class no crossing function; text,
    // for example, is registered above but appears in no pair.
    RegisterShapeCrossings();
}

#include "core/CrossPoint.h"

int GetCrossPoint(CCadShape* a, CCadShape* b, CPointFlagArray& result) {
    return 0;
}

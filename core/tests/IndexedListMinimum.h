#pragma once
// Sets the list length from which searches go through a list's spatial index for the time of
// a test, and puts the previous one back.

#include "core/ShapeList.h"

class IndexedListMinimum {
public:
    explicit IndexedListMinimum(int shapes) : m_previous(GetIndexedListMinimum()) {
        SetIndexedListMinimum(shapes);
    }
    ~IndexedListMinimum() { SetIndexedListMinimum(m_previous); }
    IndexedListMinimum(const IndexedListMinimum&) = delete;
    IndexedListMinimum& operator=(const IndexedListMinimum&) = delete;

private:
    int m_previous;
};

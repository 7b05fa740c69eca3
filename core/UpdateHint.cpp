/*
 * Defines the updater template's constructor and destructor where the page, layer and sheet
 * headers are included, and instantiates it for those three types.
 */
#include "core/UpdateHint.h"

#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"

template <class T>
CStructureUpdater<T>::CStructureUpdater(int kind, T* first, T* second)
    : m_kind(kind), m_first(first), m_second(second) {}

template <class T>
CStructureUpdater<T>::~CStructureUpdater() = default;

template class CStructureUpdater<CCadPage>;
template class CStructureUpdater<CCadLayer>;
template class CStructureUpdater<CCadSheet>;

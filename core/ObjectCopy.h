#pragma once
// Copies of counted objects, typed as the object's own class.

#include "core/CadObject.h"

// A counted reference to a Clone of object, as a T. Null when the object cannot be cloned.
template <class T>
CObjectPtr<T> CopyOf(const T& object) {
    return CObjectPtr<T>(static_cast<T*>(object.Clone()));
}

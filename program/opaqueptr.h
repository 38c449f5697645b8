// opaqueptr.h: an owning pointer to an object whose class the holder knows only by
// name (a class of a folder above, or one its own folder has not defined yet).
#pragma once

#include <functional>
#include <memory>

// The maker, where the class is complete, fixes how the object is deleted.
template <class T>
using OpaquePtr = std::unique_ptr<T, std::function<void(T *)>>;

template <class T>
OpaquePtr<T> makeOpaque(T *obj)
{
    return OpaquePtr<T>(obj, [](T *p) { delete p; });
}

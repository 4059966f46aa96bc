#pragma once
// Windows name their controls as the word lists and the placement keeper know
// them; Named() sets the object name where the control is made.

#include <QObject>

template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(name);
    return object;
}

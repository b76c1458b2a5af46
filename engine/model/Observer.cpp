/*
 * Instantiates the engine's single Observer and Observable specialisation for DataRole and
 * Variant.
 */
#include <engine/model/ObserverImpl.h>

template class util::observer::Observer<lumgen::observer::DataRole, orvek::core::variant::Variant>;
template class util::observer::Observable<lumgen::observer::DataRole, orvek::core::variant::Variant>;

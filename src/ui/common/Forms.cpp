/*
 * Holds one shared Forms record; dm() needs DataModule1 set first.
 */
#include "ui/common/Forms.h"

namespace korva {

namespace {
Forms theForms;
} // namespace

Forms& forms() {
    return theForms;
}

store::TDataModule1& dm() {
    return *theForms.DataModule1;
}

} // namespace korva

/*
 * Loads a form's description under the fsCreating state, then runs its creation handler if
 * OldCreateOrder asks for it.
 */
#include "formstore/FormConstruction.h"

#include "formstore/LoadFormDescription.h"
#include "platform/controls/Form.h"

void BuildFormFromDescription(TForm* form, ConstructionLock& lock, const std::string& description) {
  // Releases the caller's lock on every way out, including the early return, and only after
  // DoCreate.
  struct Unlock {
    ConstructionLock& lock;
    ~Unlock() { lock.Release(); }
  } unlock{lock};
  if (&form->ClassType() == &TForm::Class || (form->ComponentState() & csDesigning) != 0) return;
  form->IncludeFormState(fsCreating);
  try {
    LoadFormDescription(form, &TForm::Class, description);
  } catch (...) {
    form->ExcludeFormState(fsCreating);
    throw;
  }
  form->ExcludeFormState(fsCreating);
  if (form->OldCreateOrder()) form->DoCreate();
}

#include "ui/FormConstruction.h"

#include "formstore/LoadFormDescription.h"
#include "platform/controls/Form.h"
#include "platform/runtime/ScopeExit.h"
#include "ui/FormLanguage.h"

void BuildFormFromDescription(TForm* form, ConstructionLock& lock, const std::string& description,
                              const FormWords& words) {
  ScopeExit unlock([&lock]() noexcept { lock.Release(); });
  if (&form->ClassType() == &TForm::Class || (form->ComponentState() & csDesigning) != 0) return;
  form->IncludeFormState(fsCreating);
  try {
    LoadFormDescription(form, &TForm::Class, description);
    PutInUserLanguage(*form, words);
  } catch (...) {
    form->ExcludeFormState(fsCreating);
    throw;
  }
  form->ExcludeFormState(fsCreating);
  if (form->OldCreateOrder()) form->DoCreate();
}

/*
 * Registers nine component classes so that a description can create them by name. It must run
 * before the first description that uses one is read.
 */
#include "platform/StandardComponents.h"

#include "platform/Button.h"
#include "platform/CheckBox.h"
#include "platform/GroupBox.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/LabeledEdit.h"
#include "platform/ListView.h"
#include "platform/Panel.h"
#include "platform/SkinData.h"

void RegisterStandardComponents() {
  for (const TComponentClass* cls :
       {&TButton::Class, &TCheckBox::Class, &TGroupBox::Class, &TImage::Class, &TLabel::Class,
        &TLabeledEdit::Class, &TListView::Class, &TPanel::Class, &TSkinData::Class}) {
    RegisterComponentClass(*cls);
  }
}

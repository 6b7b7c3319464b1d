#include "platform/controls/StandardComponents.h"

#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/GroupBox.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/ListView.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/SkinData.h"

void RegisterStandardComponents() {
  for (const TComponentClass* cls :
       {&TButton::Class, &TCheckBox::Class, &TComboBox::Class, &TGroupBox::Class, &TImage::Class, &TLabel::Class,
        &TLabeledEdit::Class, &TListView::Class, &TMemo::Class, &TPanel::Class,
        &TProgressBar::Class, &TSkinData::Class}) {
    RegisterComponentClass(*cls);
  }
}

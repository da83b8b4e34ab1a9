// Resource module icgui.
#include "ic/resources/module.h"

namespace {

// Names the controls and notices of shared windows: message boxes, wizards, help, and the find and
// replace bar with its results. The prefix of a key tells the window it serves, so MsgBtnCancel
// and WizBtnCancel are separate rows and can be worded differently.
constexpr TResourceEntry kEntries[] = {
    {u"ResetPageButton", u"ResetPageButton"},
    {u"MsgBtnOk", u"MsgBtnOk"},
    {u"MsgBtnCancel", u"MsgBtnCancel"},
    {u"MsgBtnAbort", u"MsgBtnAbort"},
    {u"MsgBtnRetry", u"MsgBtnRetry"},
    {u"MsgBtnIgnore", u"MsgBtnIgnore"},
    {u"MsgBtnYes", u"MsgBtnYes"},
    {u"MsgBtnYesAll", u"Sí a to&do"},
    {u"MsgBtnNo", u"MsgBtnNo"},
    {u"MsgBtnNoAll", u"MsgBtnNoAll"},
    {u"MsgBtnClose", u"MsgBtnClose"},
    {u"MsgBtnTryAgain", u"MsgBtnTryAgain"},
    {u"MsgBtnContinue", u"MsgBtnContinue"},
    {u"WizBtnBack", u"WizBtnBack"},
    {u"WizBtnNext", u"WizBtnNext"},
    {u"WizBtnFinish", u"WizBtnFinish"},
    {u"WizBtnCancel", u"WizBtnCancel"},
    {u"HelpOnlineError", u"HelpOnlineError"},
    {u"HelpSwitchToLocal", u"HelpSwitchToLocal"},
    {u"HelpLocalError", u"HelpLocalError"},
    {u"HelpLoadTopicIdsError", u"HelpLoadTopicIdsError"},
    {u"HelpSettingsOnline", u"HelpSettingsOnline"},
    {u"HelpSettingsLocal", u"HelpSettingsLocal"},
    {u"ResultWndFindPos", u"{index} de {count}"},
    {u"ResultWndFindCount", u"ResultWndFindCount"},
    {u"ResultWndNoResults", u"ResultWndNoResults"},
    {u"ResultWndSearching", u"ResultWndSearching"},
    {u"ResultWndPreparing", u"ResultWndPreparing"},
    {u"ResultWndAborted", u"ResultWndAborted"},
    {u"ButtonSwitchFindReplace", u"ButtonSwitchFindReplace"},
    {u"ButtonRegexBuilder", u"ButtonRegexBuilder"},
    {u"ButtonClose", u"ButtonClose"},
    {u"ButtonReplaceNext", u"ButtonReplaceNext"},
    {u"ButtonReplaceAll", u"ButtonReplaceAll"},
    {u"CheckBoxMatchCase", u"CheckBoxMatchCase"},
    {u"CheckBoxMatchWord", u"CheckBoxMatchWord"},
    {u"CheckBoxUseRegex", u"CheckBoxUseRegex"},
    {u"CheckBoxFindAnchor", u"CheckBoxFindAnchor"},
    {u"ButtonFilter", u"ButtonFilter"},
    {u"ButtonFindSelection", u"ButtonFindSelection"},
    {u"ButtonPrevResult", u"ButtonPrevResult"},
    {u"ButtonNextResult", u"ButtonNextResult"},
    {u"FadeOutPassedStart", u"FadeOutPassedStart"},
    {u"FadeOutPassedEnd", u"FadeOutPassedEnd"},
    {u"MessageWaitForCompletion", u"MessageWaitForCompletion"},
    {u"MessageNoMoreOccurrencesSearchAgain", u"MessageNoMoreOccurrencesSearchAgain"},
};

}  // namespace

// In "Sí a to&do" the ampersand follows the Windows convention for access keys: it is not
// displayed, and the letter after it, here d, becomes the key. A new wording needs its own mark,
// on a letter that no other button of the same box uses. ResultWndFindPos takes two numbers, so
// the third of 12 hits reads "3 de 12".
IC_DEFINE_RESOURCE_MODULE(icgui, kEntries)

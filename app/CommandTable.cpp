// The rows of the window's commands and the places of its menus and bars
// (app/CommandTable.h says what each field means).
#include "app/CommandTable.h"

#include <algorithm>

#include "analysis/ViewModes.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "catalogue/CellLayout.h"

namespace {

using A = TMainActions;
using I = TActionIcon;
using E = TEnabled;
using C = TCommandCall;

// The clipping checks and the channel views: the view mode is the row's tag.
void View(const C& c)
{
    // Every TOBI_ and CHANNEL_ row and YCbCrWarning share this one function and differ only in
    // tag. So TOBI_R hands analysis::kModeTobiRed to ViewCommand, and YCbCrWarning hands
    // analysis::kModeYccWarning. A further view of this kind needs an analysis constant and a row
    // with it as tag, not a new function.
    c.window.ViewCommand(c.tag);
}
// Serves N15001 and the six Zoom rows under ZoomSub.
void Zoom(const C& c)
{
    // The tag is the percentage itself: Zoom250 calls N15001Click(250) and N15001 calls
    // N15001Click(100), so another zoom step needs only a row with its percentage as tag.
    c.window.N15001Click(c.tag);
}
// Serves the five Sort rows, whose tags run 0 to 4 in the order of their captions: name, type,
// date, file size, image size.
void Sort(const C& c)
{
    // All five go through SortByName1Click with their own tag, so SortByDate1 calls
    // SortByName1Click(2). Renumbering the tags changes which order each entry asks for.
    c.window.SortByName1Click(c.tag);
}
// Serves Rolate_0 to Rolate_270, the four radio rows placed under N66 in the image menu and in
// kRotatePopup.
void Turn(const C& c)
{
    // Tags 0 to 3 follow the captions' quarter turns, so Rolate_180 calls
    // RolateSub(TForm1::TRolate::Explicit, 2). RolateTool2 and Rolate_90Plus call methods of their
    // own instead.
    c.window.RolateSub(TForm1::TRolate::Explicit, c.tag);
}
// Serves the five View rows that make up kViewTypePopup.
void ViewType(const C& c)
{
    // The tag is a catalogue view constant, so ViewSmall passes catalogue::kViewSmall to
    // ChangeViewType.
    c.window.ChangeViewType(c.tag);
}

// Places reach rows by name through FindCommand, which takes the first match, so each name must be
// unique. Row order matters nowhere else here, since menus and bars take their order from the
// place lists below. Rows marked submenu head a submenu. .keep names the TMainActions member that
// receives the row's entry. Rows whose .run is one of the shared functions above get their
// behaviour from .tag. In each radio group, the Sort rows and the Rolate_ rows, exactly one row is
// RadioOn, the first.
const TCommand kCommands[] = {
    // --- 戻る and the menu bar's menus
    { .name = "N5",
        .caption = "戻る(&ESC)",
        .keys = "Esc",
        .hint = "戻る",
        .onPreview = true,
        .enabled = E::PictureView,
        .run = [](const C& c) { c.window.N5Click(); },
        .keep = &A::N5 },
    { .name = "ViewMenu", .caption = "表示(&V)", .submenu = true },
    { .name = "EditMenu", .caption = "編集(&E)", .submenu = true },
    { .name = "TobiMenu", .caption = "飛び判定(&T)", .enabled = E::TrueColour, .submenu = true },
    { .name = "ChannelMenu", .caption = "チャンネル(&C)", .enabled = E::TrueColour, .submenu = true },
    { .name = "ImageMenu", .caption = "画像処理(&I)", .submenu = true },
    { .name = "ToolsMenu", .caption = "ツール(&A)", .submenu = true },
    { .name = "HelpMenu", .caption = "ヘルプ(&H)", .submenu = true },

    // --- 表示: panes and bars
    { .name = "Action_ShowFolder",
        .caption = "フォルダビュー",
        .keys = "F1",
        .icon = I::FolderView,
        .hint = "フォルダビューを表示",
        .onPreview = true,
        .run = [](const C& c) { c.window.ShowFolderView(); },
        .check = TCheck::On,
        .keep = &A::Action_ShowFolder },
    { .name = "Action_ShowInfo",
        .caption = "インフォビュー",
        .keys = "F2",
        .icon = I::InfoView,
        .hint = "インフォビューを表示",
        .onPreview = true,
        .run = [](const C& c) { c.window.Action_ShowInfoExecute(); },
        .check = TCheck::On,
        .keep = &A::Action_ShowInfo },
    { .name = "Action_ShowStatusBar",
        .caption = "ステータスバー",
        .onPreview = true,
        .run = [](const C& c) { c.window.Action_ShowStatusBarExecute(); },
        .check = TCheck::On,
        .keep = &A::Action_ShowStatusBar },
    { .name = "Action_ShowToolBar",
        .caption = "ツールバー",
        .onPreview = true,
        .run = [](const C& c) { c.window.Action_ShowToolBarExecute(); },
        .check = TCheck::On,
        .keep = &A::Action_ShowToolBar },
    { .name = "N78",
        .caption = "ツールバー(画像画面)",
        .onPreview = true,
        .run = [](const C& c) { c.window.N78Click(); },
        .check = TCheck::On,
        .keep = &A::N78 },
    { .name = "ToolButton4",
        .caption = "表示タイプ",
        .icon = I::ViewType,
        .hint = "表示タイプ",
        .onPreview = true,
        .run = [](const C& c) { c.window.ToolButton4Click(); } },

    // --- 表示: zoom, sorting, stepping
    { .name = "AutoFit1",
        .caption = "サイズ自動調整(&A)",
        .icon = I::Fit,
        .hint = "サイズ自動調整",
        .onPreview = true,
        .enabled = E::PictureView,
        .run = [](const C& c) { c.window.AutoFit1Click(); },
        .keep = &A::AutoFit1 },
    { .name = "N15001",
        .caption = "実寸表示(&100%)",
        .icon = I::ActualSize,
        .hint = "実寸表示",
        .enabled = E::PictureView,
        .run = Zoom,
        .tag = 100,
        .keep = &A::N15001 },
    { .name = "ZoomSub", .caption = "倍率指定(&S)", .enabled = E::PictureView, .submenu = true, .keep = &A::ZoomSub },
    { .name = "Zoom1000", .caption = "1000%", .run = Zoom, .tag = 1000 },
    { .name = "Zoom500", .caption = "500%", .run = Zoom, .tag = 500 },
    { .name = "Zoom250", .caption = "250%", .run = Zoom, .tag = 250 },
    { .name = "Zoom150", .caption = "150%", .run = Zoom, .tag = 150 },
    { .name = "Zoom75", .caption = "75%", .run = Zoom, .tag = 75 },
    { .name = "Zoom25", .caption = "25%", .run = Zoom, .tag = 25 },
    { .name = "SortSub", .caption = "並び替え(&O)", .enabled = E::Browsing, .submenu = true, .keep = &A::SortSub },
    { .name = "SortByName1", .caption = "名前順(&N)", .run = Sort, .tag = 0, .check = TCheck::RadioOn },
    { .name = "SortByType1", .caption = "種類順(&T)", .run = Sort, .tag = 1, .check = TCheck::Radio },
    { .name = "SortByDate1", .caption = "更新日時順(&F)", .run = Sort, .tag = 2, .check = TCheck::Radio },
    { .name = "SortBySize1", .caption = "ファイルサイズ順(&S)", .run = Sort, .tag = 3, .check = TCheck::Radio },
    { .name = "SortByImage1", .caption = "画像サイズ順(&I)", .run = Sort, .tag = 4, .check = TCheck::Radio },
    { .name = "BeforeFile",
        .caption = "前のファイル〔←〕",
        .keys = "Alt+Left",
        .icon = I::Previous,
        .hint = "前のファイル",
        .onPreview = true,
        .run = [](const C& c) { c.window.BeforeFile(c.control); } },
    { .name = "NextFile",
        .caption = "次のファイル〔→〕",
        .keys = "Alt+Right",
        .icon = I::Next,
        .hint = "次のファイル",
        .onPreview = true,
        .run = [](const C& c) { c.window.NextFile(c.control); } },
    { .name = "Refresh1",
        .caption = "最新の情報に更新(&R)",
        .icon = I::Refresh,
        .hint = "最新の情報に更新",
        .onPreview = true,
        .run = [](const C& c) { c.window.Refresh1Click(); } },

    // --- 編集
    { .name = "SelectAll1",
        .caption = "すべて選択(&L)",
        .enabled = E::Browsing,
        .run = [](const C& c) { c.window.SelectAllClick(true); },
        .keep = &A::SelectAll1 },
    { .name = "DeselectAll1",
        .caption = "すべて解除(&D)",
        .enabled = E::Browsing,
        .run = [](const C& c) { c.window.SelectAllClick(false); },
        .keep = &A::DeselectAll1 },
    { .name = "DeSelectRev1",
        .caption = "選択の反転(&R)",
        .enabled = E::Browsing,
        .run = [](const C& c) { c.window.DeSelectRevClick(); },
        .keep = &A::DeSelectRev1 },
    { .name = "BatchSub", .caption = "一括処理(&A)", .enabled = E::Browsing, .submenu = true, .keep = &A::BatchSub },
    { .name = "SelCopy", .caption = "コピー(&C)", .run = [](const C& c) { c.window.SelCopyClick(); } },
    { .name = "SelMove", .caption = "移動(&M)", .run = [](const C& c) { c.window.SelMoveClick(); } },
    { .name = "SelDelete", .caption = "削除(&D)", .run = [](const C& c) { c.window.SelDeleteClick(); } },
    { .name = "SelLossless", .caption = "ロスレス回転(&L)", .run = [](const C& c) { c.window.SelLosslessClick(); } },
    { .name = "SetProtect", .caption = "プロテクト指定", .run = [](const C& c) { c.window.SetProtect(); } },
    { .name = "UnsetProtect", .caption = "プロテクト解除", .run = [](const C& c) { c.window.UnsetProtect(); } },
    { .name = "DoRecalcMenu", .caption = "ヒストグラム再計算", .run = [](const C& c) { c.window.DoRecalcMenu(); } },
    { .name = "C1",
        .caption = "画像としてコピー(&C)",
        .icon = I::Copy,
        .run = [](const C& c) { c.window.C1Click(); },
        .keep = &A::C1 },

    // --- 飛び判定 and チャンネル: from the file views they open the photo first
    { .name = "TOBI_All",
        .caption = "全チャンネル(&A)",
        .keys = "F4",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeTobiAll,
        .keep = &A::TOBI_All },
    { .name = "TOBI_W",
        .caption = "白(&W)",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeTobiWhite,
        .keep = &A::TOBI_W },
    { .name = "TOBI_R",
        .caption = "赤(&R)",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeTobiRed,
        .keep = &A::TOBI_R },
    { .name = "TOBI_G",
        .caption = "緑(&G)",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeTobiGreen,
        .keep = &A::TOBI_G },
    { .name = "TOBI_B",
        .caption = "青(&B)",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeTobiBlue,
        .keep = &A::TOBI_B },
    { .name = "CHANNEL_ALL",
        .caption = "全チャンネル(&A)",
        .keys = "F5",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeAllChannels,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_ALL },
    { .name = "ColorManagement",
        .caption = "カラーマネジメント",
        .keys = "F12",
        .enabled = E::TrueColour,
        .run = [](const C& c) { c.window.ColorManagementClick(); },
        .check = TCheck::Off,
        .keep = &A::ColorManagement },
    { .name = "CHANNEL_R",
        .caption = "赤(&R)",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeRed,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_R },
    { .name = "CHANNEL_G",
        .caption = "緑(&G)",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeGreen,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_G },
    { .name = "CHANNEL_B",
        .caption = "青(&B)",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeBlue,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_B },
    { .name = "CHANNEL_WOVER",
        .caption = "白飛び域",
        .keys = "F6",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeWhiteOver,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_WOVER },
    { .name = "CHANNEL_ROVER",
        .caption = "赤飛び域",
        .keys = "F7",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeRedOver,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_ROVER },
    { .name = "CHANNEL_GOVER",
        .caption = "緑飛び域",
        .keys = "F8",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeGreenOver,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_GOVER },
    { .name = "CHANNEL_BOVER",
        .caption = "青飛び域",
        .keys = "F9",
        .enabled = E::TrueColour,
        .run = View,
        .tag = analysis::kModeBlueOver,
        .check = TCheck::Off,
        .keep = &A::CHANNEL_BOVER },
    { .name = "YCbCrWarning",
        .caption = "YCbCr クリッピング警告",
        .keys = "F10",
        .enabled = E::Jpeg,
        .run = View,
        .tag = analysis::kModeYccWarning,
        .check = TCheck::Off,
        .keep = &A::YCbCrWarning },
    { .name = "N43", .caption = "色管理の設定", .run = [](const C& c) { c.window.N43Click(); }, .keep = &A::N43 },

    // --- 画像処理: the commands that change the picture work on a picture shown
    // in the picture view; their guard makes a 32-bit picture 24-bit first.
    { .name = "aaa1",
        .caption = "画像補正(&P)",
        .enabled = E::Picture,
        .run = [](const C& c) { c.window.aaa1Click(); },
        .keep = &A::aaa1 },
    { .name = "N57",
        .caption = "近似画素ぼかし(&B)",
        .enabled = E::Picture,
        .run = [](const C& c) { c.window.N57Click(); },
        .keep = &A::N57 },
    { .name = "N56",
        .caption = "アスペクト比固定トリミング(&A)",
        .enabled = E::Picture,
        .run = [](const C& c) { c.window.N56Click(); },
        .keep = &A::N56 },
    { .name = "NoiseReduction",
        .caption = "長時間露光ノイズ除去(&N)",
        .enabled = E::Picture,
        .run = [](const C& c) { c.window.NoiseReductionClick(); },
        .keep = &A::NoiseReduction },
    { .name = "N65",
        .caption = "拡大縮小(&Z)",
        .enabled = E::Picture,
        .run = [](const C& c) { c.window.N65Click(); },
        .keep = &A::N65 },
    // The rotation entries turn the file's view in either view.
    { .name = "N66",
        .caption = "回転(&R)",
        .run = [](const C& c) { c.window.N66Click(); },
        .submenu = true,
        .keep = &A::N66 },
    { .name = "Rolate_0", .caption = "回転なし", .run = Turn, .tag = 0, .check = TCheck::RadioOn },
    { .name = "Rolate_90", .caption = "90度回転", .run = Turn, .tag = 1, .check = TCheck::Radio },
    { .name = "Rolate_180", .caption = "180度回転", .run = Turn, .tag = 2, .check = TCheck::Radio },
    { .name = "Rolate_270", .caption = "270度回転", .run = Turn, .tag = 3, .check = TCheck::Radio },
    { .name = "RolateTool2",
        .caption = "左回転(&L)",
        .keys = "Ctrl+E",
        .icon = I::RotateLeft,
        .hint = "左回転",
        .run = [](const C& c) { c.window.RolateTool2Click(); } },
    { .name = "Rolate_90Plus",
        .caption = "右回転(&R)",
        .keys = "Ctrl+R",
        .icon = I::RotateRight,
        .hint = "右回転",
        .run = [](const C& c) { c.window.Rolate_90Plus(); } },
    { .name = "Menu_Reverse",
        .caption = "左右反転",
        .icon = I::Mirror,
        .hint = "左右反転",
        .run = [](const C& c) { c.window.Menu_ReverseClick(); },
        .check = TCheck::Off,
        .keep = &A::Mirror },
    { .name = "Menu_Flip",
        .caption = "上下反転",
        .icon = I::Flip,
        .hint = "上下反転",
        .run = [](const C& c) { c.window.Menu_FlipClick(); },
        .check = TCheck::Off,
        .keep = &A::Flip },
    { .name = "N55",
        .caption = "現在のチャンネルを保存(&S)",
        .enabled = E::Picture,
        .run = [](const C& c) { c.window.N55Click(); },
        .keep = &A::N55 },

    // --- ツール and ヘルプ
    { .name = "LossLessRolate",
        .caption = "ロスレス回転実行(&L)",
        .icon = I::Lossless,
        .hint = "JPEGロスレス回転",
        .enabled = E::Jpeg,
        .run = [](const C& c) { c.window.LossLessRolateClick(); },
        .keep = &A::LosslessEntry },
    { .name = "ICC1",
        .caption = "JPEGマーカー編集(&M)",
        .icon = I::Marker,
        .hint = "JPEG マーカー編集",
        .enabled = E::Jpeg,
        .run = [](const C& c) { c.window.ICC1Click(); },
        .keep = &A::MarkerEntry },
    { .name = "THistogramFrame1N5",
        .caption = "ヒストグラム再計算(&H)",
        .run = [](const C& c) { c.window.THistogramFrame1N5Click(); } },
    { .name = "R6", .caption = "ファイル名変更(&M)", .run = [](const C& c) { c.window.R6Click(); } },
    { .name = "Delete2", .caption = "削除(&D)", .run = [](const C& c) { c.window.Delete2Click(); } },
    { .name = "C2",
        .caption = "フォルダ新規作成(&C)",
        .icon = I::NewFolder,
        .hint = "フォルダ新規作成",
        .enabled = E::Browsing,
        .run = [](const C& c) { c.window.C2Click(); },
        .keep = &A::NewFolderEntry },
    { .name = "N9", .caption = "アプリケーション登録(&R)", .run = [](const C& c) { c.window.N9Click(); } },
    { .name = "O1", .caption = "オプション(&O)", .run = [](const C& c) { c.window.O1Click(); } },
    { .name = "N45", .caption = "ホームページ(&H)", .run = [](const C& c) { c.window.N45Click(); } },
    { .name = "Help2", .caption = "ヘルプ(&T)", .run = [](const C& c) { c.window.Help2Click(); } },
    { .name = "About1", .caption = "バージョン情報(&A)", .run = [](const C& c) { c.window.About1Click(); } },

    // --- the context menus' own entries
    { .name = "Open1", .caption = "表示(&O)", .run = [](const C& c) { c.window.Open1Click(c.control); } },
    { .name = "CheckMark",
        .caption = "選択(&T)",
        .icon = I::Check,
        .hint = "選択",
        .onPreview = true,
        .run = [](const C& c) { c.window.CheckMarkClick(); },
        .check = TCheck::Off,
        .keep = &A::PictCheck },
    { .name = "ProtectClick",
        .caption = "プロテクト(&P)",
        .run = [](const C& c) { c.window.ProtectClick(); },
        .check = TCheck::Off,
        .keep = &A::PopupProtect },
    { .name = "N3", .caption = "標準アプリケーションで開く(&D)", .run = [](const C& c) { c.window.N3Click(); } },
    { .name = "ViewList", .caption = "リスト表示", .keys = "Ctrl+L", .run = ViewType, .tag = catalogue::kViewList },
    { .name = "ViewSmall", .caption = "サムネイル 小 (&S)", .run = ViewType, .tag = catalogue::kViewSmall },
    { .name = "ViewMedium", .caption = "サムネイル 中 (&M)", .run = ViewType, .tag = catalogue::kViewMedium },
    { .name = "ViewLarge", .caption = "サムネイル 大 (&L)", .run = ViewType, .tag = catalogue::kViewLarge },
    { .name = "ViewShooting", .caption = "撮影情報・サムネイル(&T)", .run = ViewType, .tag = catalogue::kViewShooting },
    // The column header's menu: an entry without a command.
    { .name = "ColumnDelete", .caption = "列削除(&D)" },
};

// --- the places

constexpr TPlace kMainMenu[] = {
    { "N5" },
    { "ViewMenu" },
    { "Action_ShowFolder", 1 },
    { "Action_ShowInfo", 1 },
    { "Action_ShowStatusBar", 1 },
    TPlace("Action_ShowToolBar", 1).Caption("ツールバー(通常画面)").Keep(&A::ToolBarEntry),
    { "N78", 1 },
    { "-", 1 },
    { "AutoFit1", 1 },
    { "N15001", 1 },
    { "ZoomSub", 1 },
    { "Zoom1000", 2 },
    { "Zoom500", 2 },
    { "Zoom250", 2 },
    { "Zoom150", 2 },
    { "Zoom75", 2 },
    { "Zoom25", 2 },
    { "-", 1 },
    { "SortSub", 1 },
    { "SortByName1", 2 },
    { "SortByType1", 2 },
    { "SortByDate1", 2 },
    { "SortBySize1", 2 },
    { "SortByImage1", 2 },
    { "BeforeFile", 1 },
    { "NextFile", 1 },
    { "-", 1 },
    { "Refresh1", 1 },

    { "EditMenu" },
    { "SelectAll1", 1 },
    { "DeselectAll1", 1 },
    { "DeSelectRev1", 1 },
    { "BatchSub", 1 },
    { "SelCopy", 2 },
    { "SelMove", 2 },
    { "SelDelete", 2 },
    { "SelLossless", 2 },
    { "-", 2 },
    { "SetProtect", 2 },
    { "UnsetProtect", 2 },
    { "DoRecalcMenu", 2 },
    { "-", 1 },
    { "C1", 1 },

    TPlace("TobiMenu").Keep(&A::TobiSub),
    { "TOBI_All", 1 },
    { "-", 1 },
    { "TOBI_W", 1 },
    { "TOBI_R", 1 },
    { "TOBI_G", 1 },
    { "TOBI_B", 1 },

    TPlace("ChannelMenu").Keep(&A::ChannelSub),
    TPlace("CHANNEL_ALL", 1).Caption("全チャンネル(元画像)").Keep(&A::ChannelAllMain),
    { "ColorManagement", 1 },
    { "-", 1 },
    { "CHANNEL_R", 1 },
    { "CHANNEL_G", 1 },
    { "CHANNEL_B", 1 },
    { "-", 1 },
    { "CHANNEL_WOVER", 1 },
    { "CHANNEL_ROVER", 1 },
    { "CHANNEL_GOVER", 1 },
    { "CHANNEL_BOVER", 1 },
    { "-", 1 },
    { "YCbCrWarning", 1 },
    { "-", 1 },
    { "N43", 1 },

    { "ImageMenu" },
    { "aaa1", 1 },
    { "-", 1 },
    { "N57", 1 },
    { "N56", 1 },
    { "NoiseReduction", 1 },
    { "N65", 1 },
    { "N66", 1 },
    { "Rolate_0", 2 },
    { "Rolate_90", 2 },
    { "Rolate_180", 2 },
    { "Rolate_270", 2 },
    { "-", 1 },
    { "N55", 1 },

    TPlace("ToolsMenu").KeepMenu(&A::ToolsMenu),
    { "LossLessRolate", 1 },
    { "ICC1", 1 },
    { "THistogramFrame1N5", 1 },
    { "R6", 1 },
    { "Delete2", 1 },
    { "-", 1 },
    { "C2", 1 },
    { "-", 1 },
    { "N9", 1 },
    { "O1", 1 },
    // The registered applications follow this separator.
    { "-", 1 },

    { "HelpMenu" },
    { "N45", 1 },
    { "Help2", 1 },
    { "-", 1 },
    { "About1", 1 },
};

// A place's number is its depth: it belongs under the nearest earlier place of smaller depth. So
// SelCopy to DoRecalcMenu sit in BatchSub's submenu, and RolateTool2 is back at the top. Places
// with their own caption, such as the 一括 entries, get a separate entry that runs the same row, so
// their text differs from the 編集 menu's while the command stays the same. LossLessRolate and ICC1
// replace the row's Jpeg rule with Always, which leaves their showing to the popup handler.
constexpr TPlace kFilePopup[] = {
    TPlace("Open1").Default(),
    { "-" },
    TPlace("CheckMark").Keep(&A::PopupCheck),
    { "ProtectClick" },
    { "THistogramFrame1N5" },
    { "Refresh1" },
    { "-" },
    TPlace("BatchSub").Caption("一括処理").Keep(&A::PopupBatch).Hidden(),
    TPlace("SelCopy", 1).Caption("一括コピー(&C)"),
    TPlace("SelMove", 1).Caption("一括移動(&M)"),
    TPlace("SelDelete", 1).Caption("一括削除(&D)"),
    TPlace("SelLossless", 1).Caption("一括ロスレス回転(&L)"),
    { "-", 1 },
    { "SetProtect", 1 },
    { "UnsetProtect", 1 },
    { "DoRecalcMenu", 1 },
    { "RolateTool2" },
    { "Rolate_90Plus" },
    // Shown only for a JPEG file (PopupMenu1Popup).
    TPlace("LossLessRolate").Caption("ロスレス回転実行(&F)").Enabled(E::Always).Keep(&A::PopupLossless),
    TPlace("ICC1").Caption("JPEGマーカー編集(&E)").Enabled(E::Always).Keep(&A::PopupMarker),
    TPlace("R6").Caption("名前を変更(&M)"),
    { "Delete2" },
    { "-" },
    // The registered applications follow.
    { "N3" },
};

// Five ViewType rows with no overrides, so each place here is the row's own entry, and ViewList's
// Ctrl+L stays on that single entry.
constexpr TPlace kViewTypePopup[] = {
    { "ViewList" },
    { "-" },
    { "ViewSmall" },
    { "ViewMedium" },
    { "ViewLarge" },
    { "ViewShooting" },
};

// The same four Rolate_ rows as under N66 in the image menu, with no overrides. Both menus
// therefore show the rows' own entries and share one radio check state.
constexpr TPlace kRotatePopup[] = {
    { "Rolate_0" },
    { "Rolate_90" },
    { "Rolate_180" },
    { "Rolate_270" },
};

// Keys("") counts as an override, so N5, BeforeFile and NextFile get separate entries here with no
// shortcut, and Esc, Alt+Left and Alt+Right stay on the rows' own entries. The F5 to F9 keys on
// the TOBI places likewise make separate entries, since the rows' own keys differ: F4 on TOBI_All,
// none on the others. CHANNEL_ALL has no override here, so it shows the row's own caption, while
// the main menu's place sets a caption of its own.
constexpr TPlace kPicturePopup[] = {
    // This menu and the picture tool bar show only in the picture view.
    TPlace("N5").Keys("").Icon(TActionIcon::Back).Enabled(E::Always),
    { "-" },
    TPlace("CheckMark").Keep(&A::PictureCheck),
    TPlace("AutoFit1").Enabled(E::Always),
    TPlace("N15001").Enabled(E::Always),
    { "-" },
    // The picture view takes F5 to F9 for the clipping checks.
    TPlace("TobiMenu").Keep(&A::PopupTobiSub),
    TPlace("TOBI_All", 1).Keys("F5"),
    { "-", 1 },
    TPlace("TOBI_W", 1).Keys("F6"),
    TPlace("TOBI_R", 1).Keys("F7"),
    TPlace("TOBI_G", 1).Keys("F8"),
    TPlace("TOBI_B", 1).Keys("F9"),
    TPlace("ChannelMenu").Keep(&A::PopupChannelSub),
    { "CHANNEL_ALL", 1 },
    { "-", 1 },
    { "CHANNEL_R", 1 },
    { "CHANNEL_G", 1 },
    { "CHANNEL_B", 1 },
    { "-", 1 },
    { "CHANNEL_WOVER", 1 },
    { "CHANNEL_ROVER", 1 },
    { "CHANNEL_GOVER", 1 },
    { "CHANNEL_BOVER", 1 },
    { "RolateTool2" },
    { "Rolate_90Plus" },
    { "-" },
    TPlace("BeforeFile").Keys(""),
    TPlace("NextFile").Keys(""),
};

// Both are the rows' own entries, so C2 keeps its Browsing rule here as in the ツール menu and on the
// main tool bar.
constexpr TPlace kFolderPopup[] = {
    { "Refresh1" },
    { "C2" },
};

// ColumnDelete is the only row with neither run nor submenu, so this entry carries only a caption.
constexpr TPlace kColumnPopup[] = {
    { "ColumnDelete" },
};

// KeepButton stores the tool button made for a place in the named TMainActions member, and
// DropDown names the menu member for that button. Rolate_90Plus names RolatePopupMenu here and in
// kPictureToolBar. Places without overrides, such as Action_ShowFolder, put the row's own
// checkable entry on the bar, so the button and the 表示 menu item share one checked state.
constexpr TPlace kMainToolBar[] = {
    TPlace("ToolButton4").KeepButton(&A::ViewTypeButton).DropDown(&A::PopupMenu2),
    { "-" },
    { "Action_ShowFolder" },
    { "Action_ShowInfo" },
    { "-" },
    { "C2" },
    { "-" },
    TPlace("Menu_Reverse").KeepButton(&A::MirrorButton),
    TPlace("Menu_Flip").KeepButton(&A::FlipButton),
    { "RolateTool2" },
    TPlace("Rolate_90Plus").DropDown(&A::RolatePopupMenu),
    { "-" },
    TPlace("LossLessRolate").KeepButton(&A::LosslessButton),
    TPlace("ICC1").KeepButton(&A::MarkerButton),
    { "-" },
    { "Refresh1" },
};

// N5's row has no icon, so Icon(TActionIcon::Back) gives this button one, and with it a separate
// entry. AutoFit1 and N15001 take Always, since in the picture view their PictureView rule would
// hold anyway. kFileTrackPlace sits between the previous and next buttons.
constexpr TPlace kPictureToolBar[] = {
    TPlace("N5").Icon(TActionIcon::Back).Enabled(E::Always),
    { "-" },
    { "RolateTool2" },
    TPlace("Rolate_90Plus").DropDown(&A::RolatePopupMenu),
    { "-" },
    TPlace("AutoFit1").Enabled(E::Always),
    TPlace("N15001").Enabled(E::Always),
    { "-" },
    { "BeforeFile" },
    { kFileTrackPlace },
    { "NextFile" },
    { "-" },
    TPlace("CheckMark").KeepButton(&A::PictCheckButton),
};

// Pairs each TBar with its place list; Layouts hands out this array, and each TLayout tells Build
// which target to fill. Every popup comes before the main menu and the two tool bars.
const TLayout kLayouts[] = {
    { TBar::FilePopup, kFilePopup },
    { TBar::ViewTypePopup, kViewTypePopup },
    { TBar::RotatePopup, kRotatePopup },
    { TBar::PicturePopup, kPicturePopup },
    { TBar::FolderPopup, kFolderPopup },
    { TBar::ColumnPopup, kColumnPopup },
    { TBar::MainMenu, kMainMenu },
    { TBar::MainToolBar, kMainToolBar },
    { TBar::PictureToolBar, kPictureToolBar },
};

} // namespace

// The whole static row table; the span stays valid for the life of the program.
std::span<const TCommand> Commands()
{
    // The array converts to a span of its full length, so adding a row changes no count.
    return kCommands;
}

// Every bar's layout in kLayouts order, with the same static lifetime as the rows.
std::span<const TLayout> Layouts()
{
    return kLayouts;
}

// Linear, exact and case-sensitive search over kCommands. It returns null for any name without a
// row, the separator "-" included. For "Zoom250" it returns the row with tag 250. The pointer aims
// into the static table and is not owned by the caller.
const TCommand* FindCommand(std::string_view name)
{
    // Comparing the string_view with a row's const char* name builds a view over that name, so
    // every row needs a non-null name. If two rows shared a name, the earlier one would always
    // win.
    const auto row = std::find_if(
        std::begin(kCommands), std::end(kCommands), [name](const TCommand& c) { return name == c.name; });
    // Reaching std::end means no row matched.
    return row == std::end(kCommands) ? nullptr : &*row;
}

// Turns a row's or place's rule into on or off for the current state; Enable applies it to each
// entry that has a rule.
bool CommandEnabled(TEnabled rule, const TCommandState& state)
{
    switch (rule) {
    // Places use Always to override a row's rule, as LossLessRolate and ICC1 do in kFilePopup.
    case TEnabled::Always:
        return true;
    // Browsing is the inverse of PictureView: on in the file views, off while a picture is shown.
    case TEnabled::Browsing:
        return !state.pictureMode;
    // N5, AutoFit1, N15001 and ZoomSub carry this rule.
    case TEnabled::PictureView:
        return state.pictureMode;
    // Picture needs both the picture view and a loaded picture, so it is off in every file view
    // whatever hasPicture says.
    case TEnabled::Picture:
        return state.pictureMode && state.hasPicture;
    // TrueColour is on in every file view and, in the picture view, only for a true-colour
    // picture. pictureMode false gives true; pictureMode true with trueColour false gives false.
    case TEnabled::TrueColour:
        return !state.pictureMode || state.trueColour;
    // Jpeg ignores the view mode entirely; only the jpeg flag decides.
    case TEnabled::Jpeg:
        return state.jpeg;
    // Undo and redo need the picture view as well as their own flag, so canUndo true in a file
    // view still gives false.
    case TEnabled::CanUndo:
        return state.pictureMode && state.canUndo;
    case TEnabled::CanRedo:
        return state.pictureMode && state.canRedo;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; such a
    // value enables rather than disables.
    return true;
}

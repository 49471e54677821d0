// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Texts.h"

#include <array>

namespace {

// Mind the look-alikes: "タイマ－" and "スタ－ト" in messages use U+FF0D, the state
// "スタート" and "タイマー" use U+30FC.
constexpr std::array<const char*, static_cast<int>(Text::Count)> kTexts = {
    "Windows アプリケーション SUMIRO",
    "整数値を入力してください。",
    "アプリケーション内部エラー。",
    "処理を選択して下さい",
    "この処理は制限されています",
    "設定を実行して下さい",
    "タイマーを終了させて下さい",
    "有効桁数ではありません",
    "足し算の前の桁数が違います",
    "足し算の後の桁数が違います",
    "引き算の前の桁数が違います",
    "引き算の後の桁数が違います",
    "引き算の前と後の桁数が違います",
    "掛け算の前の桁数が違います",
    "掛け算の後の桁数が違います",
    "割り算の前の桁数が違います",
    "割り算の後の桁数が違います",
    "タイマ－実行中です",
    "設定が未処理です",
    "問題がありません",
    "スタ－トしていません",
    "記憶していません",
    "初期設定",
    "設定変更済み",
    "スタート",
    "終了",
    "記憶済み",
    "正",
    "誤",
    "無",
    "+",
    "-",
    "x",
    "/",
    "%1問目の左の数",
    "%1問目の演算子",
    "%1問目の右の数",
    "%1問目の答え",
    "%1問目の判定",
    "今回の正解数",
    "前回の正解数",
    "今回の無解答数",
    "前回の無解答数",
    "今回の秒数",
    "前回の秒数",
    "状況",
    "タイマーの状態",
    "設定の状態",
    "ENTRY",
    "足し算の前の桁数",
    "足し算の後の桁数",
    "引き算の前の桁数",
    "引き算の後の桁数",
    "掛け算の前の桁数",
    "掛け算の後の桁数",
    "割り算の前の桁数",
    "割り算の後の桁数",
    "ディスプレイを開けません。画面のある環境（DISPLAY または "
    "WAYLAND_DISPLAY）で起動してください。",
    "たす",
    "ひく",
    "かける",
    "わる",
    "%1 %2 %3",
    "%1、%2",
    "%1問正解、%2問誤り、%3問無解答",
    "タイマー スタート",
    "タイマー 終了、%1秒",
    "今回と前回の秒数を消す",
    "今回と前回の正解数と無解答数を消す",
    "有効桁3-2、初期設定 2-1",
    "有効桁3-2、初期設定 2-1",
    "有効桁2-1、初期設定 1-1",
    "有効桁3-1、初期設定 2-1",
    "%1 に学習の記録を書けません（%2）。書けるようになるまで記録を覚えておきます。",
    "%1 は学習の記録として使えないので %2 に移し、新しい記録を始めました。",
    "使い方: kantan-keisan-record [--db パス] [--csv [ファイル] | --csv-problems [ファイル]] "
    "[--help | --version]",
    "使い方: kantan-keisan-record [--db パス] [--csv [ファイル] | --csv-problems [ファイル]]\n"
    "\n"
    "学習の記録（採点ごとの結果）を書き出します。\n"
    "\n"
    "  --csv [ファイル]           1回の採点を1行に（learner,graded_at,operation,lengths,seed,\n"
    "                             reposed,correct,wrong,blank,seconds）\n"
    "  --csv-problems [ファイル]  1問を1行に（learner,graded_at,row,left,operator,right,\n"
    "                             expected,answer,mark）\n"
    "  --db パス                  ほかの記録ファイルを読む（既定: "
    "~/.local/share/kantan-keisan/record.sqlite3）\n"
    "  --help                     この説明を表示\n"
    "  --version                  版を表示\n"
    "\n"
    "ファイルを省くか - にすると標準出力に書きます。CSV は UTF-8、RFC 4180 の形です。\n"
    "読む記録ファイルは変えません。",
    "%1: ファイルがありません",
    "%1: 読めません",
    "%1: 学習の記録ではありません",
    "%1: このプログラムより新しい版の学習の記録です",
    "%1 に書き込めません",
    "不明な使い方です: %1",
};

} // namespace

const QString& LoadText(Text id) {
    static const auto texts = [] {
        std::array<QString, kTexts.size()> t;
        for (std::size_t i = 0; i < kTexts.size(); ++i)
            t[i] = QString::fromUtf8(kTexts[i]);
        return t;
    }();
    return texts[static_cast<std::size_t>(id)];
}

QString LoadStringResource(unsigned id) {
    return id == kAppTitleStringId ? LoadText(Text::AppTitle) : QString();
}

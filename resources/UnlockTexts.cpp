// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/UnlockTexts.h"

#include "resources/TextTable.h"

#include <array>

namespace {

constexpr TextEntry<UnlockText> kTexts[] = {
    {UnlockText::Usage,
     "使い方: kantan-keisan-unlock-code [--system | --file パス | --check | --help | --version]"},
    {UnlockText::Help,
     "使い方: kantan-keisan-unlock-code [--system | --file パス | --check]\n"
     "\n"
     "2問目からの「問題」を止める鍵の解除コードを決めます。コードを2回たずね（画面には\n"
     "出しません）、そのハッシュだけを保存します。標準入力が端末でないときは、1行だけ\n"
     "読みます。\n"
     "\n"
     "解除コードは半角の英数字・記号・空白で1〜8文字です。大文字と小文字は区別します。\n"
     "\n"
     "  （指定なし）   この利用者のファイル ~/.config/kantan-keisan/unlock.ini に保存\n"
     "  --system       全員に効くファイル /etc/xdg/kantan-keisan/unlock.ini に保存\n"
     "                 （root で実行。このファイルがあれば利用者のファイルは使われません）\n"
     "  --file パス    指定したファイルに保存\n"
     "  --check        この利用者に効くファイルと、そのハッシュが使えるかを表示\n"
     "  --help         この説明を表示\n"
     "  --version      版を表示\n"
     "\n"
     "鍵は画面の前の学習者を止めるためのものです。この計算機でシェルを使える人には効き\n"
     "ません。"},
    {UnlockText::Prompt, "解除コード: "},
    {UnlockText::PromptAgain, "もう一度: "},
    {UnlockText::NoCode, "解除コードが入力されませんでした。何も書き込んでいません。"},
    {UnlockText::Interrupted, "中断しました。何も書き込んでいません。"},
    {UnlockText::Differ, "2回の入力が一致しません。何も書き込んでいません。"},
    {UnlockText::Empty, "解除コードが空です。何も書き込んでいません。"},
    {UnlockText::TooLong, "解除コードは8文字までです。何も書き込んでいません。"},
    {UnlockText::NotPrintableAscii,
     "解除コードに使えるのは半角の英数字・記号・空白だけです。何も書き込んでいません。"},
    {UnlockText::HashFailed, "ハッシュを作れませんでした。何も書き込んでいません。"},
    {UnlockText::Stored, "%1 に保存しました。"},
    {UnlockText::NotCounted, "注意: %1 が優先されるので、このファイルの解除コードは使われません。"},
    {UnlockText::CheckFile, "この利用者に効くファイル: %1"},
    {UnlockText::CheckUsable, "ハッシュは使えます。"},
    {UnlockText::CheckNone, "解除コードのファイルはありません。2問目からの「問題」はできません。"},
    {UnlockText::UnusableFile, "%1: %2。解除コードは使えません。"},
};

} // namespace

const QString& LoadUnlockText(UnlockText id) {
    return TextOf<kTexts>(static_cast<std::size_t>(id));
}

QString DescribeUnlockProblem(UnlockProblem problem) {
    switch (problem) {
    case UnlockProblem::None:
        return QString::fromUtf8("使えます");
    case UnlockProblem::NoFile:
        return QString::fromUtf8("ありません");
    case UnlockProblem::NotAFile:
        return QString::fromUtf8("ファイルではありません");
    case UnlockProblem::Unreadable:
        return QString::fromUtf8("読めません");
    case UnlockProblem::TooLarge:
        return QString::fromUtf8("大きすぎます（64 KiB まで）");
    case UnlockProblem::NoHash:
        return QString::fromUtf8("[unlock] に hash がありません");
    case UnlockProblem::DuplicateHash:
        return QString::fromUtf8("hash が2回以上あります");
    case UnlockProblem::UnsupportedHash:
        return QString::fromUtf8(
            "hash が yescrypt（$y$）か SHA-512-crypt（$6$）のハッシュではありません");
    }
    return {};
}

QString DescribeCodeProblem(CodeProblem problem) {
    switch (problem) {
    case CodeProblem::None:
        return {};
    case CodeProblem::Empty:
        return LoadUnlockText(UnlockText::Empty);
    case CodeProblem::TooLong:
        return LoadUnlockText(UnlockText::TooLong);
    case CodeProblem::NotPrintableAscii:
        return LoadUnlockText(UnlockText::NotPrintableAscii);
    }
    return {};
}

QString DescribeWriteResult(const WriteResult& result) {
    const QString reason =
        result.reason.isEmpty() ? QString() : QStringLiteral(": ") + result.reason;
    switch (result.problem) {
    case WriteProblem::None:
        return {};
    case WriteProblem::NotAHash:
        return LoadUnlockText(UnlockText::HashFailed);
    case WriteProblem::FolderNotTraversable:
        return QString::fromUtf8("%1 は他の利用者が入れないフォルダーです（chmod 755 %1 が必要"
                                 "です）。何も書き込んでいません。")
            .arg(result.where);
    case WriteProblem::CannotCreateFolder:
        return QString::fromUtf8("フォルダー %1 を作れません%2。何も書き込んでいません。")
            .arg(result.where, reason);
    case WriteProblem::CannotWrite:
        return QString::fromUtf8("%1 に書き込めません%2。何も書き込んでいません。")
            .arg(result.where, reason);
    }
    return {};
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Texts.h"

#include "resources/TextTable.h"

#include <array>

namespace {

// Mind the look-alikes: "タイマ－" and "スタ－ト" in messages use U+FF0D, the state
// "スタート" and "タイマー" use U+30FC.
constexpr TextEntry<Text> kTexts[] = {
    {Text::AppTitle, "Windows アプリケーション SUMIRO"},
    {Text::DrillUsage, "使い方: kantan-keisan [--practice] [--learner 名前] | --help | --version"},
    {Text::DrillHelp,
     "使い方: kantan-keisan [--practice] [--learner 名前]\n"
     "\n"
     "計算ドリルの画面を開きます。20問の問題と答えの欄、採点、タイマー、桁数の設定、\n"
     "同じ問題をもう一度出すための保存があります。採点の結果は学習の記録に残り、\n"
     "kantan-keisan-record で見られます。\n"
     "\n"
     "  --practice  練習: 「問題」で、学習の記録から練習が必要な計算（九九など）を出す\n"
     "  --learner   学習者の名前（既定はログイン名）。1つのログインを兄弟で使うときに\n"
     "  --help      この説明を表示\n"
     "  --version   版を表示"},
    {Text::DrillBadLearner, "学習者の名前 \"%1\" は使えません（1〜64文字、制御文字なし）。"},
    {Text::EnterInteger, "整数値を入力してください。"},
    {Text::InternalError, "アプリケーション内部エラー。"},
    {Text::ChooseOperation, "処理を選択して下さい"},
    {Text::Restricted, "この処理は制限されています"},
    {Text::RunSettings, "設定を実行して下さい"},
    {Text::EndTimerFirst, "タイマーを終了させて下さい"},
    {Text::NotValidLength, "有効桁数ではありません"},
    {Text::AddLeftLength, "足し算の前の桁数が違います"},
    {Text::AddRightLength, "足し算の後の桁数が違います"},
    {Text::SubLeftLength, "引き算の前の桁数が違います"},
    {Text::SubRightLength, "引き算の後の桁数が違います"},
    {Text::SubLengthPair, "引き算の前と後の桁数が違います"},
    {Text::MulLeftLength, "掛け算の前の桁数が違います"},
    {Text::MulRightLength, "掛け算の後の桁数が違います"},
    {Text::DivLeftLength, "割り算の前の桁数が違います"},
    {Text::DivRightLength, "割り算の後の桁数が違います"},
    {Text::TimerRunning, "タイマ－実行中です"},
    {Text::SettingsPending, "設定が未処理です"},
    {Text::NoProblems, "問題がありません"},
    {Text::NotStarted, "スタ－トしていません"},
    {Text::NotStored, "記憶していません"},
    {Text::StateDefaults, "初期設定"},
    {Text::StateApplied, "設定変更済み"},
    {Text::TimerRunningState, "スタート"},
    {Text::TimerEndedState, "終了"},
    {Text::Stored, "記憶済み"},
    {Text::MarkCorrect, "正"},
    {Text::MarkWrong, "誤"},
    {Text::MarkBlank, "無"},
    {Text::OpAdd, "+"},
    {Text::OpSub, "-"},
    {Text::OpMul, "x"},
    {Text::OpDiv, "/"},
    {Text::NameLeftOperand, "%1問目の左の数"},
    {Text::NameOperator, "%1問目の演算子"},
    {Text::NameRightOperand, "%1問目の右の数"},
    {Text::NameAnswer, "%1問目の答え"},
    {Text::NameMark, "%1問目の判定"},
    {Text::NameCorrectNow, "今回の正解数"},
    {Text::NameCorrectPrev, "前回の正解数"},
    {Text::NameBlankNow, "今回の無解答数"},
    {Text::NameBlankPrev, "前回の無解答数"},
    {Text::NameSecondsNow, "今回の秒数"},
    {Text::NameSecondsPrev, "前回の秒数"},
    {Text::NameStatus, "状況"},
    {Text::NameTimerState, "タイマーの状態"},
    {Text::NameSettingsState, "設定の状態"},
    {Text::NameEntry, "ENTRY"},
    {Text::NameAddLeft, "足し算の前の桁数"},
    {Text::NameAddRight, "足し算の後の桁数"},
    {Text::NameSubLeft, "引き算の前の桁数"},
    {Text::NameSubRight, "引き算の後の桁数"},
    {Text::NameMulLeft, "掛け算の前の桁数"},
    {Text::NameMulRight, "掛け算の後の桁数"},
    {Text::NameDivLeft, "割り算の前の桁数"},
    {Text::NameDivRight, "割り算の後の桁数"},
    {Text::NoDisplay, "ディスプレイを開けません。画面のある環境（DISPLAY または "
                      "WAYLAND_DISPLAY）で起動してください。"},
    {Text::SpokenAdd, "たす"},
    {Text::SpokenSub, "ひく"},
    {Text::SpokenMul, "かける"},
    {Text::SpokenDiv, "わる"},
    {Text::SpokenProblem, "%1 %2 %3"},
    {Text::SpokenMarkedProblem, "%1、%2"},
    {Text::SpokenGraded, "%1問正解、%2問誤り、%3問無解答"},
    {Text::SpokenTimerStarted, "タイマー スタート"},
    {Text::SpokenTimerEnded, "タイマー 終了、%1秒"},
    {Text::SpokenReposed, "同じ問題をもう一度"},
    {Text::DescTimerClear, "今回と前回の秒数を消す"},
    {Text::DescCountsClear, "今回と前回の正解数と無解答数を消す"},
    {Text::DescAddLengths, "有効桁3-2、初期設定 2-1"},
    {Text::DescSubLengths, "有効桁3-2、初期設定 2-1"},
    {Text::DescMulLengths, "有効桁2-1、初期設定 1-1"},
    {Text::DescDivLengths, "有効桁3-1、初期設定 2-1"},
    {Text::RecordNotWritten,
     "%1 に学習の記録を書けません（%2）。書けるようになるまで記録を覚えておきます。"},
    {Text::RecordMovedAside,
     "%1 は学習の記録として使えないので %2 に移し、新しい記録を始めました。"},
    {Text::RecordKeptAside, "%1 回分の採点を学習の記録に書けなかったので %2 に残しました。次に %3 "
                            "に書けたときに移します。"},
    {Text::RecordForgotten, "%1 の記録を消しました（%2 回分の採点）。"},
    {Text::RecordForgetFailed, "%1 の記録を消せませんでした（%2）。何も消していません。"},
    {Text::RecordLost, "%1 回分の採点を学習の記録に書けず、どこにも残せませんでした。"},
    {Text::RecordUsage,
     "使い方: kantan-keisan-record [--db パス | --local] [--csv [ファイル] | --csv-problems "
     "[ファイル] | --csv-facts [ファイル] | --csv-class [ファイル] | --class-report [ファイル]] "
     "[--bom | --xlsx] [--forget 学習者] [--help | --version]"},
    {Text::RecordHelp,
     "使い方: kantan-keisan-record [--db パス | --local] [--csv [ファイル] | --csv-problems "
     "[ファイル] | --csv-facts [ファイル] | --csv-class [ファイル]\n"
     "                            | --class-report [ファイル]] [--bom | --xlsx]\n"
     "\n"
     "学習の記録（採点ごとの結果）を書き出します。\n"
     "\n"
     "  --csv [ファイル]           1回の採点を1行に（learner,graded_at,operation,lengths,seed,\n"
     "                             reposed,correct,wrong,blank,seconds,practice）\n"
     "  --csv-problems [ファイル]  1問を1行に（learner,graded_at,row,left,operator,right,\n"
     "                             expected,answer,mark,answer_seconds）\n"
     "  --csv-facts [ファイル]     覚える計算（九九など）1つを1行に（learner,operation,left,\n"
     "                             right,answer,status,posed,correct,wrong,blank,\n"
     "                             last_seconds,last_answered,due,retrievability）\n"
     "  --csv-class [ファイル]     クラスの記録で学習者1人を1行に（learner,days_14,sets_14,\n"
     "                             minutes_14,last_graded_at,known_add,known_sub,known_mul,\n"
     "                             known_div,known_add_14_days_ago,known_sub_14_days_ago,\n"
     "                             known_mul_14_days_ago,known_div_14_days_ago,\n"
     "                             no_practice_7_days,fewer_known）。サーバーで数える\n"
     "  --class-report [ファイル]  クラスの記録を印刷用の PDF（A4）に。学習者ごとの行、覚えた\n"
     "                             問題の割合ごとの人数、問題ごとに覚えた人の割合\n"
     "  --db パス                  ほかの記録ファイルを読む（既定: "
     "~/.local/share/kantan-keisan/record.sqlite3）\n"
     "  --local                    クラスの記録のサーバーがあっても、この計算機の記録を読む\n"
     "  --bom                      表計算ソフト向け（BOM 付き UTF-8。= + - @ で始まる欄は式に\n"
     "                             ならないよう先頭に ' を付ける）\n"
     "  --xlsx                     表計算ソフトのファイル（.xlsx）で書く。数は数、日時は日時、\n"
     "                             ほかは文字の欄になり、式にはならない。ファイル名が .xlsx で\n"
     "                             終わるときも同じ\n"
     "  --forget 学習者            その学習者の記録（採点、問題、覚え具合）をこの計算機の記録\n"
     "                             からすべて消す\n"
     "  --help                     この説明を表示\n"
     "  --version                  版を表示\n"
     "\n"
     "ファイルを省くか - にすると標準出力に書きます。CSV は UTF-8、RFC 4180 の形です。\n"
     "書き出したファイルは本人だけが読めます。読む記録ファイルは変えません。"},
    {Text::ClassReportOnServer,
     "%1 はこの計算機の記録です。--csv-class と --class-report はクラスの記録（サーバー）から"
     "書き出します"},
    {Text::RecordMissing, "%1: ファイルがありません"},
    {Text::RecordUnreadable, "%1: 読めません"},
    {Text::RecordNotARecord, "%1: 学習の記録ではありません"},
    {Text::RecordNewer, "%1: このプログラムより新しい版の学習の記録です"},
    {Text::RecordCannotWrite, "%1 に書き込めません"},
    {Text::RecordOutputRefused, "%1 には書きません（%2）"},
    {Text::RecordOutputFailed, "%1 に書き込めません（%2）"},
    {Text::TargetIsTheRecord, "読んでいる学習の記録そのものです"},
    {Text::TargetIsADatabase, "データベースのファイルです"},
    {Text::TargetIsForeignSymlink, "ほかの利用者が置いたシンボリックリンクです"},
    {Text::StandardOutput, "標準出力"},
    {Text::ExportCsv, "CSVに保存…"},
    {Text::ExportAttempts, "採点の一覧（1回1行）"},
    {Text::ExportProblems, "問題の一覧（1問1行）"},
    {Text::ExportFacts, "覚える計算の一覧（1つ1行）"},
    {Text::ExportCsvFilter, "CSV (*.csv)"},
    {Text::ExportXlsxFilter, "表計算ソフトのファイル (*.xlsx)"},
    {Text::BadOption, "不明な使い方です: %1"},
    {Text::RecordWindowTitle, "学習の記録 - 簡単計算学習ソフト"},
    {Text::TabProgress, "進み具合"},
    {Text::TabAttempts, "採点の記録"},
    {Text::TabPractice, "よく間違える問題"},
    {Text::FilterOperation, "計算:"},
    {Text::FilterAnyOperation, "すべて"},
    {Text::FilterPeriod, "期間:"},
    {Text::PeriodAll, "全部"},
    {Text::Period30Days, "最近30日"},
    {Text::Period7Days, "最近7日"},
    {Text::ColGradedAt, "日時"},
    {Text::ColLearner, "学習者"},
    {Text::ColOperation, "計算"},
    {Text::ColLengths, "桁数"},
    {Text::ColCorrect, "正"},
    {Text::ColWrong, "誤"},
    {Text::ColBlank, "無"},
    {Text::ColSeconds, "秒数"},
    {Text::ColKind, "種類"},
    {Text::KindNew, "問題"},
    {Text::KindReposed, "再問題"},
    {Text::KindPractice, "練習"},
    {Text::PracticeCaption, "簡単計算学習ソフト（練習）"},
    {Text::PracticeNoRecord, "まだ学習の記録がありません。はじめて習う問題から練習します。"},
    {Text::PracticeUnreadable, "学習の記録を読めません。はじめて習う問題から練習します。"},
    {Text::PracticeServerUnreachable,
     "クラスの記録に届きません。このパソコンの記録から練習します。"},
    {Text::FactTableOf, "%1の段"},
    {Text::ReportUnknownLearner, "%2 に %1 の記録はありません。記録にいる学習者: %3"},
    {Text::PracticeNoLengths, "練習では桁数を使いません（練習する問題は学習の記録から選びます）"},
    {Text::PracticeSetLine, "新しい問題 %1問、復習 %2問、練習 %3問"},
    {Text::PracticeProgress, "覚えた %1（きょう %2）"},
    {Text::PracticeNewProblem, "%1、新しい問題"},
    {Text::ColRow, "番号"},
    {Text::ColProblem, "問題"},
    {Text::ColExpected, "正しい答え"},
    {Text::ColAnswer, "答え"},
    {Text::ColMark, "判定"},
    {Text::ColAnswerSeconds, "秒"},
    {Text::FactNotYet, "まだ"},
    {Text::FactPractise, "要練習"},
    {Text::FactNearly, "もう少し"},
    {Text::FactKnown, "覚えた"},
    {Text::FactReview, "復習"},
    {Text::FactLeftOut, "練習しない"},
    {Text::TabFacts, "計算表"},
    {Text::FactsGridAdd, "たし算"},
    {Text::FactsGridSub, "ひき算"},
    {Text::FactsGridMul, "九九"},
    {Text::FactsGridDiv, "わり算"},
    {Text::FactsSummary, "%1 %2問のうち %3"},
    {Text::FactsSummaryCount, "%1 %2"},
    {Text::FactsThreshold, "この学習者の目安: %1秒"},
    {Text::FactCellSpoken, "%1 %2 %3 は %4、%5"},
    // A grid's row and column headers as a screen reader says them: the operand they hold.
    {Text::FactHeaderAugend, "たされる数 %1"},
    {Text::FactHeaderAddend, "たす数 %1"},
    {Text::FactHeaderMultiplicand, "かけられる数 %1"},
    {Text::FactHeaderMultiplier, "かける数 %1"},
    {Text::FactHeaderSubtrahend, "ひく数 %1"},
    {Text::FactHeaderDivisor, "わる数 %1"},
    {Text::FactHeaderAnswer, "答え %1"},
    {Text::FactCellAnswers, "、%1回のうち%2回正解"},
    {Text::FactCellLatest, "、いちばん最近は%1秒"},
    {Text::FactCellClass, "%1 %2 %3 は %4、%5"},
    {Text::FactCellClassCount, "%1 %2人"},
    {Text::FactAnswersName, "選んだ計算の答え"},
    {Text::FactsLegend, "しるし: %1"},
    {Text::FactsLegendItem, "%1（%2）"},
    {Text::FactsChooseLearner,
     "クラス全体: それぞれの計算を "
     "覚えた（◎）・復習（◇）・もう少し（○）・要練習（△）の人数です。上の「学習者:」で"
     "選ぶと、その学習者の計算表になります。"},
    {Text::ColPosed, "出た回数"},
    {Text::ColLastCorrect, "最後に正解した日時"},
    {Text::NeverCorrect, "まだ正解していません"},
    {Text::ChartName, "進み具合のグラフ"},
    {Text::ChartAxisTime, "日付"},
    {Text::ChartAxisCorrect, "正解数"},
    {Text::ChartAxisSeconds, "秒数"},
    {Text::ChartSeriesCorrect, "%1 正解数"},
    {Text::ChartSeriesSeconds, "%1 秒数"},
    {Text::ChartSeriesPractice, "%1 練習の正解数"},
    {Text::ChartSeriesClassCorrect, "%1 正解数（クラスの1日の平均）"},
    {Text::ChartSeriesClassWeekCorrect, "%1 正解数（クラスの%2週の平均）"},
    {Text::ChartSeriesDayCorrect, "%1 正解数（1日の平均）"},
    {Text::ChartSeriesWeekCorrect, "%1 正解数（%2週の平均）"},
    {Text::ChartSeriesClassDayPractice, "%1 練習の正解数（クラスの1日の平均）"},
    {Text::ChartSeriesClassWeekPractice, "%1 練習の正解数（クラスの%2週の平均）"},
    {Text::ChartSeriesDayPractice, "%1 練習の正解数（1日の平均）"},
    {Text::ChartSeriesWeekPractice, "%1 練習の正解数（%2週の平均）"},
    {Text::ChartClassDay, "%1: 平均%2問正解（%3人）"},
    {Text::ChartDescription, "%1回の採点。最新は%2問正解、平均%3問正解。"},
    {Text::ChartBestTime, "いちばん速かったのは%1秒。"},
    {Text::ChartNoAttempts, "この期間の採点はありません。"},
    {Text::ChartNoTimes, "タイマーを使った採点がないので、秒数はありません。"},
    {Text::ChartCorrectTrend, "正解数は最初の週の平均%1問から最後の週の平均%2問へ、%3。"},
    {Text::ChartSecondsTrend, "秒数は最初の週の平均%1秒から最後の週の平均%2秒へ、%3。"},
    {Text::ChartCorrectTrendAttempts,
     "正解数は最初の%1回の平均%2問から最後の%1回の平均%3問へ、%4。"},
    {Text::ChartSecondsTrendAttempts, "秒数は最初の%1回の平均%2秒から最後の%1回の平均%3秒へ、%4。"},
    {Text::TrendUp, "上がっています"},
    {Text::TrendLevel, "変わりません"},
    {Text::TrendDown, "下がっています"},
    {Text::TrendFaster, "速くなっています"},
    {Text::TrendSlower, "遅くなっています"},
    {Text::ScopeSentence, "%1、%2。"},
    {Text::ScopeNewestPerLearner, "学習者ごとに新しい%1回まで。"},
    {Text::ScopeAnyOperation, "すべての計算"},
    {Text::ScopeAdd, "たし算"},
    {Text::ScopeSub, "ひき算"},
    {Text::ScopeMul, "かけ算"},
    {Text::ScopeDiv, "わり算"},
    {Text::ScopeMixed, "まぜた計算"},
    {Text::ScopeAllTime, "全部の期間"},
    {Text::EmptyRecord,
     "まだ記録がありません。\n\n計算ドリルで問題を解いて「解答」を押すと、その結果がここに"
     "出ます。\n\n記録の場所: %1"},
    {Text::UnreadableRecord,
     "記録を読めません（%2）。\n\n記録の場所: %1\n\nファイルは何も変えていません。"},
    {Text::ProblemsOfAttempt, "%1 の問題"},
    {Text::AttemptsTableName, "採点の一覧"},
    {Text::ProblemsTableName, "選んだ採点の問題"},
    {Text::PracticeTableName, "よく間違える問題の一覧"},
    {Text::PracticeExplanation, "誤りと無解答の多い問題です。これを練習しましょう。"},
    {Text::PracticeNoneMissed, "この中に間違えた問題はありません。"},
    {Text::PrintSent, "%1 に印刷しました。"},
    {Text::PrintFailed, "%1 に印刷できませんでした。"},
    {Text::SheetTitle, "計算プリント"},
    {Text::SheetNumber, "問題番号 %1"},
    {Text::SheetOperation, "計算: %1"},
    {Text::SheetLengths, "桁数: %1"},
    {Text::SheetName, "なまえ"},
    {Text::SheetDate, "日付"},
    {Text::SheetTime, "時間"},
    {Text::SheetScore, "／20"},
    {Text::SheetKeyTitle, "答え"},
    {Text::SheetKeyNumber, "問題番号 %1 の答え"},
    {Text::SheetOpAll, "ALL（まぜて）"},
    {Text::WorksheetUsage,
     "使い方: kantan-keisan-worksheet [--op +|-|x|/|ALL] [--lengths \"2-1 2-1 1-1 2-1\"] "
     "[--seed N] [--sets K] [--paper a4|letter] -o ファイル.pdf\n"
     "      kantan-keisan-worksheet --practice [--db パス] [--learner 名前] [--op +|-|x|/|ALL] "
     "[--paper a4|letter] -o ファイル.pdf\n"
     "      kantan-keisan-worksheet --report [--db パス] [--learner 名前] [--week YYYY-MM-DD] "
     "[--goal 分] [--paper a4|letter] -o ファイル.pdf"},
    {Text::WorksheetHelp,
     "使い方: kantan-keisan-worksheet [--op +|-|x|/|ALL] [--lengths \"2-1 2-1 1-1 2-1\"]\n"
     "                              [--seed N] [--sets K] [--paper a4|letter] -o ファイル.pdf\n"
     "      kantan-keisan-worksheet --practice [--db パス] [--learner 名前] [--op +|-|x|/|ALL]\n"
     "                              [--paper a4|letter] -o ファイル.pdf\n"
     "      kantan-keisan-worksheet --report [--db パス] [--learner 名前] [--week YYYY-MM-DD]\n"
     "                              [--goal 分] [--paper a4|letter] -o ファイル.pdf\n"
     "\n"
     "計算ドリルとまったく同じ問題のプリント（PDF）を作ります。1枚に1組20問、最後に答えの\n"
     "ページが付きます。\n"
     "\n"
     "  --op        計算（+ - x / ALL、既定は ALL）\n"
     "  --lengths   桁数を設定の順に4組（足し算 引き算 掛け算 割り算、既定は \"2-1 2-1 1-1 "
     "2-1\"）\n"
     "  --seed      問題番号 0〜65535（既定は今の時刻の秒から。ドリルの「問題」と同じ）\n"
     "  --sets      組の数 1〜1000（既定は1）。i 組目の問題番号は (N + i) mod 65536\n"
     "  --paper     用紙 a4 か letter（既定は a4）\n"
     "  -o          書き出す PDF ファイル（- で標準出力）\n"
     "  --practice  学習の記録から練習プリントを1枚（練習モードが今出すのと同じ問題）\n"
     "  --report    学習の記録から今週の記録を学習者ごとに1枚（日ごとの回数と時間、覚えた計算）\n"
     "  --learner   --report で1人の学習者だけ（既定は記録にいる全員）、--practice でその学習者の\n"
     "              練習（既定は最新の採点の学習者）\n"
     "  --week      --report でその日を含む週（月曜から日曜、既定は今週）\n"
     "  --goal      --report で1日の目標の分（1〜600、既定は10）\n"
     "  --db        --practice と --report で読む記録（既定は\n"
     "              ~/.local/share/kantan-keisan/record.sqlite3）\n"
     "  --help      この説明を表示\n"
     "  --version   版を表示"},
    {Text::WorksheetBadOperation, "計算の種類が違います: %1（+ - x / ALL のどれか）"},
    {Text::WorksheetBadLengths, "桁数は \"2-1 2-1 1-1 2-1\" のように4組で書いてください: %1"},
    {Text::WorksheetBadSeed, "問題番号は 0 から 65535 までです: %1"},
    {Text::WorksheetBadSets, "組の数は 1 から 1000 までです: %1"},
    {Text::WorksheetBadPaper, "用紙は a4 か letter です: %1"},
    {Text::WorksheetNoOutput, "書き出すファイルを -o で指定してください"},
    {Text::WorksheetMissingValue, "%1 のあとに値を書いてください"},
    {Text::PracticeTitle, "練習プリント"},
    {Text::TabClass, "クラス"},
    {Text::ClassPageName, "学習者ごとの記録"},
    {Text::ClassPageLocal, "クラスの記録（サーバー）を読んでいるときに表示します。"},
    {Text::ClassPageSave, "PDFに保存…"},
    {Text::ClassPageFileName, "クラスの記録-%1.pdf"},
    {Text::ClassReportTitle, "クラスの記録"},
    {Text::ClassReportPeriod, "最近14日（%1〜%2）"},
    {Text::ClassReportLearner, "学習者"},
    {Text::ClassReportDays, "練習した日"},
    {Text::ClassReportSets, "採点"},
    {Text::ClassReportMinutes, "分"},
    {Text::ClassReportLast, "最後の採点"},
    {Text::ClassReportFlags, "気をつけること"},
    {Text::ClassReportKnownNote,
     "計算ごとの数は、覚えた問題の数（かっこの中は14日前からの増減）です。"},
    {Text::ClassReportIdle, "▲ 7日練習なし"},
    {Text::ClassReportFewer, "▼ 覚えた数が減った"},
    {Text::ClassReportNobody, "クラスの記録に学習者がいません。"},
    {Text::ClassReportBandsTitle, "覚えた問題の割合ごとの人数"},
    {Text::ClassReportBands, "50%未満|50%以上|75%以上|95%以上|100%"},
    {Text::ClassReportPeople, "%1人"},
    {Text::ClassReportFactsTitle, "%1: 覚えた人の割合と答えた時間（中央値）"},
    {Text::ClassReportShare, "%1%"},
    {Text::ClassReportSeconds, "%1秒"},
    {Text::ReportTitle, "今週の記録"},
    {Text::ReportWho, "%1さん　%2〜%3"},
    {Text::ReportMade, "作成 %1"},
    {Text::ReportNothing, "この週は採点がありません。"},
    {Text::ReportDays, "月火水木金土日"},
    {Text::ReportRowSets, "採点した回数"},
    {Text::ReportRowMinutes, "練習した時間（分）"},
    {Text::ReportRowGoal, "目標 %1分"},
    {Text::ReportGoalMet, "達成"},
    {Text::ReportWeekTotal, "この週: 採点 %1回、練習 %2分、目標を達成した日 %3日"},
    {Text::ReportOperation, "%1（%2）"},
    {Text::ReportFigures, "覚えた %1問（1週間前 %2問）\n今週覚えた %3問　復習の時期 %4問"},
    {Text::ReportNext, "次に練習する問題（%1）: %2"},
    {Text::ReportNoNext, "次に練習する問題: ありません"},
    {Text::ReportMedian, "覚えた問題に答えた時間（中央値）: %1秒"},
    {Text::ReportLegend, "しるし: %1"},
    {Text::ReportNoLearner, "%1: 学習者の記録がありません"},
    {Text::WorksheetBadWeek, "--week の日付 %1 は YYYY-MM-DD の形ではありません"},
    {Text::WorksheetBadGoal, "--goal の %1 は 1 から 600 までの分ではありません"},
    {Text::PracticeKeyTitle, "練習プリントの答え"},
    {Text::PracticeFrom, "%1 さんの学習の記録から（%2）"},
    {Text::PracticeNothing, "練習する問題がありません。"},
    {Text::WorksheetCannotWrite, "%1 に書き込めません（%2）"},
    {Text::TabPrint, "プリント"},
    {Text::PrintKind, "種類:"},
    {Text::PrintOperation, "プリントの計算:"},
    {Text::PrintLengths, "桁数:"},
    {Text::PrintSeed, "問題番号:"},
    {Text::PrintSets, "組の数:"},
    {Text::PrintGoal, "1日の目標:"},
    {Text::PrintGoalUnit, "分"},
    {Text::ReportUnavailable, "今週の記録は、このパソコンの学習の記録からだけ作れます。"},
    {Text::PrintNotSaved, "%1 保存しませんでした。"},
    {Text::PrintNotPrinted, "%1 印刷しませんでした。"},
    {Text::PrintPaper, "用紙:"},
    {Text::PrintPreviewPage, "%1 / %2 ページ"},
    {Text::PrintPrevious, "前のページ"},
    {Text::PrintNext, "次のページ"},
    {Text::PrintSavePdf, "PDFに保存"},
    {Text::PrintPrint, "印刷"},
    {Text::PrintThisAttempt, "この問題をプリント"},
    {Text::PrintPreviewName, "プリントの見本"},
    {Text::SpokenToPrint, "プリントのページに、この問題を出しました。%1、桁数 %2、番号 %3"},
    {Text::Saved, "%1 に保存しました。"},
    {Text::PrintPdfFilter, "PDF (*.pdf)"},
    {Text::ServerNotReached,
     "クラスの記録のサーバーに送れません（%1）。記録はこのコンピューターに残り、あとで送ります。"},
    {Text::ServerRefusedAttempt,
     "クラスの記録のサーバーが採点 %1 を受け付けません（%2）。この採点はこのコンピューターの記録に"
     "だけ残し、もう送りません。"},
    {Text::ServerBadAddress,
     "record.ini の server が PostgreSQL の接続 URI ではありません（パスワードは書けません）: %1"},
    {Text::ServerWindowUnreachable,
     "クラスの記録のサーバーに接続できません。つながりしだい表示します。\n\n%1"},
    {Text::ServerLoginRefused, "クラスの記録のサーバーがこの利用者のログインを受け付けません（%"
                               "1）。学習者のロール、パスワード、"
                               "pg_hba.conf を管理者に確かめてもらってください。"},
    {Text::ServerShowingLocal, "\nいまはこの計算機の記録を表示しています。"},
    {Text::ServerUseLocal, "（この計算機の記録は --local で書き出せます）"},
    {Text::ServerLimitHeld, "クラスの記録のサーバーが1時間に受け付ける数を超えました（%"
                            "1）。記録はこのコンピューターに残り、"
                            "時間をおいて送ります。"},
    {Text::ServerLimitWaiting, "%1回分の採点は、クラスの記録のサーバーが1時間に受け付ける数を超えた"
                               "ため、時間をおいて送ります。"},
    {Text::FilterLearner, "学習者:"},
    {Text::FilterOperationName, "計算の絞り込み"},
    {Text::FilterPeriodName, "期間の絞り込み"},
    {Text::PrintOperationName, "プリントの計算"},
    {Text::CellEmpty, "なし"},
    {Text::FilterWholeClass, "クラス全体"},
    {Text::FilterEveryone, "全員"},
};

} // namespace

// Returns a reference into the array that TextOf keeps as a function-local static, so the caller
// gets the stored string itself, which stays valid until static objects are destroyed at program
// exit. The first call, whichever text it asks for, converts the whole table from UTF-8; later
// calls only index it, and the language makes concurrent first calls wait for that one conversion.
// Placeholders such as %1 come back unfilled: QString::arg builds a new string, so filling one in
// leaves the stored pattern ready for the next use. Text::Count is not a text and must not be
// passed, because the index is not checked at run time.
const QString& LoadText(Text id) {
    // The enum is scoped, so it needs the cast to serve as an index. Its enumerators have no
    // explicit values and so count from 0: Text::EnterInteger is the fifth, becomes 4, and reads
    // kTexts[4]. That only works while table and enum run in step, which this instantiation makes
    // the compiler check: a missing or extra entry makes N differ from Text::Count, and two
    // swapped entries fail the id comparison. A new text therefore needs its enumerator before
    // Count and its entry at the same position in kTexts. The table is a template argument, so it
    // has to stay constexpr with static storage.
    return TextOf<kTexts>(static_cast<std::size_t>(id));
}

// Maps the framework's numeric ids onto the Text table; kAppTitleStringId is the one number it
// knows. Any other id, 0 included, gives a null QString, for which isEmpty() is also true, so an
// unknown number shows up as an empty text and not as an error. The result is returned by value,
// unlike in LoadText, since the unknown case has no stored string a reference could point to.
QString LoadStringResource(unsigned id) {
    // The id is compared and never used as an index: 57344 lies far beyond the end of kTexts,
    // while the title itself sits at index 0. Another numbered string would need its own
    // comparison here, paired with its Text value. The title is copied out of the table, but
    // QString shares its data implicitly, so no characters are duplicated, and a caller that
    // changes its copy detaches from the table's string and leaves that as it was.
    return id == kAppTitleStringId ? LoadText(Text::AppTitle) : QString();
}

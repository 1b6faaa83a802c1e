<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <extracomment>Qt&apos;s own text: Qt&apos;s translations for the system give it, and only where they have none this one</extracomment>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>mogpon::Form1</name>
    <message>
        <source>世界崩壊まであと</source>
        <comment>the countdown before the first tick of a game</comment>
        <translation>Doom in...</translation>
    </message>
    <message>
        <source>核ボタン&#x3000;ＯＮ</source>
        <comment>the start button</comment>
        <translation>Launch the Nuke</translation>
    </message>
    <message>
        <source>ｹﾞｰﾑ(&amp;G)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>中止(&amp;S)</source>
        <comment>stops the game</comment>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>優秀救出（叩き）者(&amp;H)</source>
        <comment>opens the high-score table</comment>
        <translation>&amp;Hall of Fame</translation>
    </message>
    <message>
        <source>終了(&amp;E)</source>
        <comment>ends the program</comment>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>ｵﾌﾟｼｮﾝ(&amp;O) </source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>動作(&amp;E)</source>
        <comment>opens the settings dialog</comment>
        <translation>&amp;Settings…</translation>
    </message>
    <message>
        <source>色(&amp;C)</source>
        <translation>&amp;Colors</translation>
    </message>
    <message>
        <source>救助場所(&amp;D)</source>
        <comment>the background colour</comment>
        <translation>&amp;Background…</translation>
    </message>
    <message>
        <source>点数や時間(&amp;L)</source>
        <comment>the colour of the score and the countdown</comment>
        <translation>&amp;Score and Countdown…</translation>
    </message>
    <message>
        <source>ﾌｫﾝﾄ(&amp;F)</source>
        <comment>the size of the score and the countdown</comment>
        <translation>&amp;Text Size</translation>
    </message>
    <message>
        <source>大</source>
        <comment>font size</comment>
        <translation>&amp;Large</translation>
    </message>
    <message>
        <source>中</source>
        <comment>font size</comment>
        <translation>&amp;Medium</translation>
    </message>
    <message>
        <source>小</source>
        <comment>font size</comment>
        <translation>&amp;Small</translation>
    </message>
    <message>
        <source>平均スコア</source>
        <translation>&amp;Average Score</translation>
    </message>
    <message>
        <source>平均ショット率</source>
        <translation>&amp;Shot Accuracy</translation>
    </message>
    <message>
        <source>開始(&amp;N)</source>
        <comment>starts a game</comment>
        <translation>&amp;New Game</translation>
    </message>
    <message>
        <source>一時停止(&amp;P)</source>
        <comment>pauses and resumes the game</comment>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>遊び方(&amp;Y)</source>
        <comment>opens the help window</comment>
        <translation>How to Pla&amp;y</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <comment>opens the About box</comment>
        <translation>&amp;About Mogpon 2</translation>
    </message>
    <message>
        <source>音を鳴らす(&amp;N)</source>
        <comment>turns effects and music on and off</comment>
        <translation>So&amp;und</translation>
    </message>
</context>
<context>
    <name>mogpon::Form2</name>
    <message>
        <source>細かな設定</source>
        <comment>the settings dialog</comment>
        <translation>Game Settings</translation>
    </message>
    <message>
        <source>発射時間</source>
        <comment>the time limit of a game</comment>
        <translation>Time Limit</translation>
    </message>
    <message>
        <source>秒</source>
        <comment>the unit of the time limit, after its number</comment>
        <translation>s</translation>
    </message>
    <message>
        <source>的の動き</source>
        <comment>the speed of the target</comment>
        <translation>Target Speed</translation>
    </message>
    <message>
        <source>km/秒</source>
        <comment>the unit of the speed level, after its number</comment>
        <translation>km/s</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>mogpon::Form3</name>
    <message>
        <source>優秀救出（叩き）者</source>
        <comment>the high-score table</comment>
        <translation>Hall of Fame</translation>
    </message>
    <message>
        <source>氏名</source>
        <comment>column heading: the player&apos;s name</comment>
        <translation>Name</translation>
    </message>
    <message>
        <source>点数</source>
        <comment>column heading: the final score</comment>
        <translation>Score</translation>
    </message>
    <message>
        <source>制限時間</source>
        <comment>column heading: the game&apos;s time limit in seconds</comment>
        <translation>Time Limit</translation>
    </message>
    <message>
        <source>速度</source>
        <comment>column heading: the game&apos;s speed level</comment>
        <translation>km/s</translation>
    </message>
    <message>
        <source>日付</source>
        <comment>column heading: the day of the game</comment>
        <translation>Date</translation>
    </message>
    <message>
        <source>時間</source>
        <comment>column heading: the time of day of the game</comment>
        <translation>Time</translation>
    </message>
    <message>
        <source>順位</source>
        <comment>column heading: the place in the table</comment>
        <translation>#</translation>
    </message>
    <message>
        <source>閉じる</source>
        <comment>closes the high-score table</comment>
        <translation>Close</translation>
    </message>
    <message>
        <source>▶%1</source>
        <comment>the place of the entry the game just made</comment>
        <translation>▶%1</translation>
    </message>
</context>
<context>
    <name>mogpon::Form4</name>
    <message>
        <source>モグポンの世界へようこそ</source>
        <comment>the player selection window</comment>
        <translation>Welcome to Mogpon&apos;s World</translation>
    </message>
    <message>
        <source>ユーザーを選択、または作成してください。</source>
        <translation>Choose a player, or create one.</translation>
    </message>
    <message>
        <source>作成</source>
        <comment>names the chosen player slot</comment>
        <translation>New</translation>
    </message>
    <message>
        <source>ユーザー名を入れてください｡</source>
        <translation>Enter your name.</translation>
    </message>
    <message>
        <source>ユーザー名入力</source>
        <comment>the name box&apos;s title</comment>
        <translation>Player Name</translation>
    </message>
</context>
<context>
    <name>mogpon::GameProgram</name>
    <message>
        <source>その名前で、ファイルではないもの（フォルダーなど）が置かれています。</source>
        <translation>Something that is not a file (a folder, say) has that name.</translation>
    </message>
    <message>
        <source>ファイルの中の読み書きする位置が正しくありません。</source>
        <translation>The place to read or write in the file is not valid.</translation>
    </message>
    <message>
        <source>この場所のファイルを読み書きする権限がありません。</source>
        <translation>You have no permission to read or write files in this place.</translation>
    </message>
    <message>
        <source>書き込みのできない場所にあります。</source>
        <translation>It is in a place that cannot be written to.</translation>
    </message>
    <message>
        <source>ディスクの空きが足りません。</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>ファイルの大きさが上限を超えます。</source>
        <translation>The file would grow beyond the largest size allowed.</translation>
    </message>
    <message>
        <source>ディスクの読み書き中にエラーが起きました。</source>
        <translation>An error occurred while reading or writing the disk.</translation>
    </message>
    <message>
        <source>フォルダーが見つかりません。</source>
        <translation>The folder cannot be found.</translation>
    </message>
    <message>
        <source>その名前のフォルダーがあります。</source>
        <translation>There is a folder with that name.</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます。</source>
        <translation>Too many files are open.</translation>
    </message>
    <message>
        <source>フォルダーの名前が長すぎます。</source>
        <translation>The folder&apos;s name is too long.</translation>
    </message>
    <message>
        <source>シンボリックリンクが循環しています。</source>
        <translation>Symbolic links lead round in a loop.</translation>
    </message>
    <message>
        <source>ファイルをロックできません。</source>
        <translation>The file cannot be locked.</translation>
    </message>
    <message>
        <source>システムのエラーです（エラー番号 %1）。</source>
        <translation>The system reported an error (error number %1).</translation>
    </message>
    <message>
        <source>「%1」は、ほかに起動中のモグポン２が使っています。
そちらを終了してから、もう一度起動してください。
（%2）</source>
        <translation>“%1” is in use by another Mogpon 2 that is running.
Quit that one, then start the game again.
(%2)</translation>
    </message>
    <message>
        <source>データファイル「%1」をロックできません。
%2
（%3）</source>
        <translation>Cannot lock the data file “%1”.
%2
(%3)</translation>
    </message>
    <message>
        <source>データファイル「%1」を開けません。
%2
（%3）</source>
        <translation>Cannot open the data file “%1”.
%2
(%3)</translation>
    </message>
    <message>
        <source>データファイル「%1」を読み込めません。
%2
（%3）</source>
        <translation>Cannot read the data file “%1”.
%2
(%3)</translation>
    </message>
    <message>
        <source>データファイル「%1」に書き込めません。
%2
（%3）</source>
        <translation>Cannot write to the data file “%1”.
%2
(%3)</translation>
    </message>
    <message>
        <source>データファイル「%1」を使えません。
（%2）</source>
        <translation>Cannot use the data file “%1”.
(%2)</translation>
    </message>
    <message>
        <source>エラーが起きたため、モグポン２を終了します。
（詳しい内容: %1）</source>
        <translation>Mogpon 2 has to close because of an error.
(Details: %1)</translation>
    </message>
    <message>
        <source>画像ファイル「%1」を読み込めません。
画像として読めるファイルではありません。
（%2）</source>
        <translation>Cannot read the picture file “%1”.
It is not a picture that can be read.
(%2)</translation>
    </message>
    <message>
        <source>画像ファイル「%1」が見つかりません。
探したフォルダー:
%2</source>
        <translation>Cannot find the picture file “%1”.
Folders searched:
%2</translation>
    </message>
    <message>
        <source>ホームフォルダーの場所が分からないため、プレイヤーのデータを置くフォルダーを決められません。</source>
        <translation>The home folder is not known, so there is no place to choose for the players’ data.</translation>
    </message>
    <message>
        <source>その名前で、フォルダーではないもの（ファイルなど）が置かれています。</source>
        <translation>Something that is not a folder (a file, say) has that name.</translation>
    </message>
    <message>
        <source>プレイヤーのデータを置くフォルダーを作れません。
%1
（%2）</source>
        <translation>Cannot make the folder for the players’ data.
%1
(%2)</translation>
    </message>
    <message>
        <source>その名前で、シンボリックリンクが置かれています。リンク先のファイルは使いません。</source>
        <translation>A symbolic link is in its place; the file it points to is not used.</translation>
    </message>
    <message>
        <source>プレイヤーのデータを置くフォルダーの名前に、文字として読めない部分があります。
ホームフォルダーなどの名前を確かめてください。
（%1）</source>
        <translation>The name of the folder for the players&apos; data has parts that cannot be read as text.
Check the names of your home folder and the folders above it.
(%1)</translation>
    </message>
    <message>
        <source>プレイヤーのデータを置くフォルダーは、ほかのユーザーのものか、ほかのユーザーも書き込めるため、使いません。
持ち主だけが書き込めるようにしてから、もう一度起動してください。
（%1）</source>
        <translation>The folder for the players&apos; data belongs to another user, or other users can write to it, so it is not used.
Make it writable by its owner only, then start the game again.
(%1)</translation>
    </message>
</context>
<context>
    <name>mogpon::HelpWindow</name>
    <message>
        <source>プレイヤーと優秀救出（叩き）者の表（User.Dat と Hscore.DAT）: %1</source>
        <translation>The players and the Hall of Fame (User.Dat and Hscore.DAT): %1</translation>
    </message>
    <message>
        <source>音を鳴らすかどうか: %1</source>
        <translation>Whether the sound is on: %1</translation>
    </message>
    <message>
        <source>遊び方</source>
        <translation>How to Play</translation>
    </message>
    <message>
        <source>核ボタンを押すとゲームが始まります。制限時間のうちに、跳び回る的をできるだけたくさんクリックしてください。的を外したクリックはシュート率を下げます。時間や的の速さはオプションの動作で変えられます。</source>
        <translation>Press the start button to begin a game. Before the time runs out, click the jumping target as often as you can. A click that misses the target lowers your shot rate. The time limit and the speed of the target are set under Options, Settings.</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>ファイルの場所</source>
        <translation>Where the files are</translation>
    </message>
    <message>
        <source>遊び方 - %1</source>
        <comment>the help window&apos;s title, with the program&apos;s title</comment>
        <translation>How to Play - %1</translation>
    </message>
    <message>
        <source>閉じる</source>
        <comment>closes the help window</comment>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>mogpon::Keys</name>
    <message>
        <source>ユーザー一覧</source>
        <translation>player list</translation>
    </message>
    <message>
        <source>メイン画面</source>
        <translation>main window</translation>
    </message>
    <message>
        <source>細かな設定の画面</source>
        <translation>settings</translation>
    </message>
    <message>
        <source>優秀救出（叩き）者の表</source>
        <translation>Hall of Fame</translation>
    </message>
    <message>
        <source>遊び方の画面</source>
        <translation>How to Play</translation>
    </message>
    <message>
        <source>帯のある枠を選ぶ（名前のない枠は先に名前を聞く）</source>
        <translation>chooses the slot that carries the band (a slot without a name asks for one first)</translation>
    </message>
    <message>
        <source>帯をほかの枠へ動かす</source>
        <translation>moves the band to another slot</translation>
    </message>
    <message>
        <source>作成ボタンで選んだ枠に名前をつける</source>
        <translation>presses the name button to name the selected slot</translation>
    </message>
    <message>
        <source>ゲームを始める</source>
        <translation>starts a game</translation>
    </message>
    <message>
        <source>ゲームを一時停止する、また続ける</source>
        <translation>pauses the game, and resumes it</translation>
    </message>
    <message>
        <source>ゲームを中止する</source>
        <translation>stops the game</translation>
    </message>
    <message>
        <source>優秀救出（叩き）者の表を開く</source>
        <translation>opens the Hall of Fame</translation>
    </message>
    <message>
        <source>音を消す、また鳴らす</source>
        <translation>turns the sound off, and on again</translation>
    </message>
    <message>
        <source>この遊び方を開く</source>
        <translation>opens this help</translation>
    </message>
    <message>
        <source>モグポン２を終わる</source>
        <translation>quits Mogpon 2</translation>
    </message>
    <message>
        <source>メニューを開く（下線の文字で項目を選ぶ）</source>
        <translation>open the menus (the underlined letter picks an item)</translation>
    </message>
    <message>
        <source>バーとボタンの間を移り、矢印でバーを動かす</source>
        <translation>moves between the bars and the buttons; the arrows move a bar</translation>
    </message>
    <message>
        <source>選ばれているボタンを押す</source>
        <translation>presses the button that has the keyboard</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>表を閉じる</source>
        <translation>closes the table</translation>
    </message>
    <message>
        <source>遊び方を閉じる</source>
        <translation>closes the help</translation>
    </message>
</context>
<context>
    <name>mogpon::NameBox</name>
    <message>
        <source>「%1」(%2)は、
ユーザー名に使えない文字です。</source>
        <comment>a character and its code point</comment>
        <translation>“%1” (%2)
cannot be used in a name.</translation>
    </message>
    <message>
        <source>ユーザー名は半角%1文字（全角%2文字）までです。</source>
        <translation>A name holds up to %1 letters (%2 if Japanese).</translation>
    </message>
    <message>
        <source>「%1」は「%2」として入ります。</source>
        <translation>“%1” goes in as “%2”.</translation>
    </message>
    <message>
        <source>これ以上は入りません。</source>
        <translation>The name is full.</translation>
    </message>
    <message>
        <source>あと半角1文字分入ります。</source>
        <translation>Room for 1 more letter.</translation>
    </message>
    <message>
        <source>あと半角%1文字分（全角%2文字分）入ります。</source>
        <translation>Room for %1 more letters (%2 if Japanese).</translation>
    </message>
</context>
<context>
    <name>mogpon::Texts</name>
    <message>
        <source>モグポン２</source>
        <translation>Mogpon 2</translation>
    </message>
    <message>
        <source>%1点，シュート率％，総合%2</source>
        <comment>the result of a game without a shot: points, overall score</comment>
        <translation>You scored %1 points without a single shot. Overall score: %2</translation>
    </message>
    <message>
        <source>%1点，シュート率%2％，総合%3</source>
        <comment>the result of a game: points, shot rate in percent, overall score</comment>
        <translation>You scored %1 points with %2% accuracy. Overall score: %3</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>the player&apos;s average score</comment>
        <translation>Your average score: %1</translation>
    </message>
    <message>
        <source>%1%</source>
        <comment>the player&apos;s shot rate in percent</comment>
        <translation>Your accuracy: %1%</translation>
    </message>
    <message numerus="yes">
        <source>世界崩壊まであと%n秒</source>
        <comment>the countdown</comment>
        <translation>
            <numerusform>Doom in %n second</numerusform>
            <numerusform>Doom in %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>一時停止中（Pで再開）</source>
        <comment>the countdown&apos;s place while paused</comment>
        <translation>Paused (P resumes)</translation>
    </message>
    <message>
        <source>%1について</source>
        <comment>the About box&apos;s title</comment>
        <translation>About %1</translation>
    </message>
    <message>
        <source>%1&#x3000;バージョン %2

プログラム、絵、効果音、曲: GNU 一般公衆利用許諾書 第2版またはそれ以降（GPL-2.0-or-later）

フォント: Monapo、IPA P ゴシック、IPA P 明朝（IPA フォントライセンス v1.0）
サウンドフォント: TimGM6mb（GPL-2）
ライブラリ: Qt %3（LGPL-3）、SDL 2（zlib）、FluidSynth（LGPL-2.1 以降）</source>
        <comment>the About box: program title, version, Qt&apos;s version</comment>
        <translation>%1, version %2

Program, pictures, sound effects and tunes: GNU General Public License, version 2 or later (GPL-2.0-or-later)

Fonts: Monapo, IPA P Gothic, IPA P Mincho (IPA Font License v1.0)
Soundfont: TimGM6mb (GPL-2)
Libraries: Qt %3 (LGPL-3), SDL 2 (zlib), FluidSynth (LGPL-2.1 or later)</translation>
    </message>
</context>
</TS>

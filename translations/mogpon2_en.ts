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
        <translation>Nuke Button ON</translation>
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
        <translation>Speed</translation>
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
        <translation>A name holds up to %1 letters (%2 full-width).</translation>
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
        <translation>Room for %1 more letters (%2 full-width).</translation>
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
</context>
</TS>

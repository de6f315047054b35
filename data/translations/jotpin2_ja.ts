<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AboutWindow</name>
    <message>
        <source>Jotpin/2 passes short notes between people on a TCP/IP network. Write a note, pick people from your address book, and it pops up on their screens in a window of its own, showing who sent it, from which host and when. Answer with a reply, let Jotpin/2 answer for you while you are away, and keep a log of every note sent and received.</source>
        <translation>Jotpin/2 は TCP/IP ネットワーク上で人と人の間に短いメモを届けます。メモを書き、アドレス帳から相手を選ぶと、相手の画面に専用のウィンドウで表示され、送信者、ホスト、日時がわかります。返信で答えることも、留守中に Jotpin/2 に自動で返事をさせることもでき、送受信したすべてのメモを記録できます。</translation>
    </message>
    <message>
        <source>Thank you for using Jotpin/2. Notes travel over the network as plain text, so write nothing you would not put on a paper note pinned to a colleague&apos;s desk.</source>
        <translation>Jotpin/2 をご利用いただきありがとうございます。メモは平文のままネットワークを流れます。同僚の机に貼る紙のメモに書かないことは書かないでください。</translation>
    </message>
    <message>
        <source>Jotpin/2 for Linux</source>
        <translation>Linux 版 Jotpin/2</translation>
    </message>
    <message>
        <source>Maintained by the Jotpin/2 project</source>
        <translation>Jotpin/2 プロジェクトが保守しています</translation>
    </message>
    <message>
        <source>Questions and ideas: the project&apos;s discussion pages</source>
        <translation>質問やアイデア: プロジェクトの議論ページへ</translation>
    </message>
    <message>
        <source>Reports: use your project&apos;s issue tracker</source>
        <translation>不具合の報告: プロジェクトの課題管理をお使いください</translation>
    </message>
    <message>
        <source>Please add the version above and, if you can,</source>
        <translation>上記のバージョンと、できれば</translation>
    </message>
    <message>
        <source>the debug log JOTPIN2.DBG (setting DebugLog Yes)</source>
        <translation>デバッグログ JOTPIN2.DBG (設定 DebugLog Yes) を添えてください</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Jotpin/2 のアイコン</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>Jotpin/2 について</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>バージョン:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;index.html&quot;&gt;The Jotpin/2 manual&lt;/a&gt; (F1 in any window opens its page)</source>
        <translation>&lt;a href=&quot;index.html&quot;&gt;Jotpin/2 マニュアル&lt;/a&gt; (どのウィンドウでも F1 でそのページを開きます)</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Jotpin/2 マニュアル</translation>
    </message>
    <message>
        <source>Okay</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AutoPage</name>
    <message>
        <source>Enable Auto Reply</source>
        <translation>自動返信を有効にする</translation>
    </message>
    <message>
        <source>Auto Reply options</source>
        <translation>自動返信のオプション</translation>
    </message>
    <message>
        <source>Include Version number</source>
        <translation>バージョン番号を含める</translation>
    </message>
    <message>
        <source>Include Local Time Received</source>
        <translation>受信した現地時刻を含める</translation>
    </message>
    <message>
        <source>Include Your Name</source>
        <translation>自分の名前を含める</translation>
    </message>
    <message>
        <source>Enter your reply message (255 characters)</source>
        <translation>返信メッセージを入力 (255 文字)</translation>
    </message>
</context>
<context>
    <name>AutoReplyWindow</name>
    <message>
        <source>AutoReply</source>
        <translation>自動返信</translation>
    </message>
    <message>
        <source>%1 (AutoReply)</source>
        <translation>%1 (自動返信)</translation>
    </message>
    <message>
        <source>Auto Reply From:</source>
        <translation>自動返信の送信元:</translation>
    </message>
    <message>
        <source>Auto Response from jotpin:</source>
        <translation>Jotpin からの自動応答:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Received at:</source>
        <translation>受信時刻:</translation>
    </message>
    <message>
        <source>Jotpin Ver:</source>
        <translation>Jotpin バージョン:</translation>
    </message>
    <message>
        <source>Information not sent</source>
        <translation>情報は送信されていません</translation>
    </message>
</context>
<context>
    <name>ConfigNotebook</name>
    <message>
        <source>User</source>
        <translation>ユーザー</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>デバッグ</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Auto
Reply</source>
        <translation>自動
返信</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>スレッド</translation>
    </message>
    <message>
        <source>Configure Jotpin/2</source>
        <translation>Jotpin/2 の設定</translation>
    </message>
    <message>
        <source>Click to Select</source>
        <translation>クリックして選択</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>DebugPage</name>
    <message>
        <source>Log Sent &amp;&amp; Received Jotpin&apos;s to file</source>
        <translation>送受信したメモをファイルに記録</translation>
    </message>
    <message>
        <source>Debug Log</source>
        <translation>デバッグログ</translation>
    </message>
    <message>
        <source>Jotpin Status</source>
        <translation>Jotpin の状態</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>行数</translation>
    </message>
    <message>
        <source>Keep a history of notes</source>
        <translation>メモの履歴を残す</translation>
    </message>
    <message>
        <source>Days (0 = all)</source>
        <translation>日数 (0 = すべて)</translation>
    </message>
    <message>
        <source>Notes wait for people who are away</source>
        <translation>不在の人へのメモを待機させる</translation>
    </message>
    <message>
        <source>Hours (0 = for ever)</source>
        <translation>時間 (0 = 無期限)</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Jotpin/2: send notes, configure, clear received notes</source>
        <translation>Jotpin/2: メモの送信、設定、受信メモの消去</translation>
    </message>
    <message>
        <source>Write a note and send it to the people picked in the list</source>
        <translation>メモを書き、一覧で選んだ相手に送る</translation>
    </message>
    <message>
        <source>The configuration notebook: pick a page in the list</source>
        <translation>設定ノート: 一覧からページを選ぶ</translation>
    </message>
    <message>
        <source>A note received: sender, host, time and text</source>
        <translation>受信したメモ: 送信者、ホスト、時刻、本文</translation>
    </message>
    <message>
        <source>Write a reply to the sender of a note</source>
        <translation>メモの送信者に返信を書く</translation>
    </message>
    <message>
        <source>Your name as others see it</source>
        <translation>他の人に表示される自分の名前</translation>
    </message>
    <message>
        <source>The note log, the debug log and the status lines</source>
        <translation>メモのログ、デバッグログ、状態行</translation>
    </message>
    <message>
        <source>How notes come and go: beep, windows, notifications</source>
        <translation>メモの受け取り方と送り方: ビープ、ウィンドウ、通知</translation>
    </message>
    <message>
        <source>The address book: names, hosts and ports</source>
        <translation>アドレス帳: 名前、ホスト、ポート</translation>
    </message>
    <message>
        <source>An automatic answer to a note you sent</source>
        <translation>送ったメモへの自動応答</translation>
    </message>
    <message>
        <source>Answer every note automatically</source>
        <translation>すべてのメモに自動で返事をする</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>Jotpin/2 について</translation>
    </message>
    <message>
        <source>How many notes can be on their way at once</source>
        <translation>同時に送信中にできるメモの数</translation>
    </message>
    <message>
        <source>Jotpin/2 Help</source>
        <translation>Jotpin/2 ヘルプ</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Jotpin/2 マニュアル</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>ヘルプページ</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>目次(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The history database was damaged. It was moved aside to %1 and a new one was started.</source>
        <translation>履歴データベースが壊れていました。%1 に移動し、新しく作り直しました。</translation>
    </message>
    <message>
        <source>Notes cannot be written to the history database now: %1. They are kept and written as soon as it can take them.</source>
        <translation>現在、履歴データベースにメモを書き込めません: %1。メモは保持され、書き込めるようになり次第書き込まれます。</translation>
    </message>
    <message>
        <source>History Database Damaged</source>
        <translation>履歴データベースの破損</translation>
    </message>
    <message>
        <source>History Not Written</source>
        <translation>履歴を書き込めません</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>unread</source>
        <translation>未読</translation>
    </message>
    <message>
        <source>auto-reply</source>
        <translation>自動返信</translation>
    </message>
    <message>
        <source>read</source>
        <translation>既読</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>送信済み</translation>
    </message>
    <message>
        <source>auto-replied</source>
        <translation>自動返信あり</translation>
    </message>
    <message>
        <source>not delivered</source>
        <translation>未配達</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>送信中</translation>
    </message>
    <message>
        <source>in</source>
        <translation>受信</translation>
    </message>
    <message>
        <source>out</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>In/Out</source>
        <translation>受信/送信</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>相手</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>結果</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Reply</source>
        <translation>返信</translation>
    </message>
    <message>
        <source>Auto-reply</source>
        <translation>自動返信</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>%1 from %2 (%3), %4</source>
        <translation>%2 (%3) からの%1、%4</translation>
    </message>
    <message>
        <source>%1 to %2 (%3), %4</source>
        <translation>%2 (%3) への%1、%4</translation>
    </message>
    <message>
        <source>Jotpin/2 History</source>
        <translation>Jotpin/2 履歴</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>相手</translation>
    </message>
    <message>
        <source>In and out</source>
        <translation>受信と送信</translation>
    </message>
    <message>
        <source>In</source>
        <translation>受信</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>any</source>
        <translation>指定なし</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>開始(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>終了(&amp;T)</translation>
    </message>
    <message>
        <source>The history is off: no notes are kept. It is switched on in Config, on the Debug page (&quot;Keep a history of notes&quot;).</source>
        <translation>履歴はオフです。メモは保存されません。設定の「デバッグ」ページ (「メモの履歴を残す」) でオンにできます。</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>Text of the note</source>
        <translation>メモの本文</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>開く(&amp;O)</translation>
    </message>
    <message>
        <source>Send &amp;again</source>
        <translation>再送信(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Mark read</source>
        <translation>既読にする(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>Delete &amp;before</source>
        <translation>以前を削除(&amp;B)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Waiting since</source>
        <translation>待機開始</translation>
    </message>
    <message>
        <source>To</source>
        <translation>宛先</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message>
        <source>Notes waiting for their recipients</source>
        <translation>受信者を待っているメモ</translation>
    </message>
    <message>
        <source>Send &amp;now</source>
        <translation>今すぐ送信(&amp;N)</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>取り消し(&amp;N)</translation>
    </message>
    <message>
        <source>Delete this note from the history?</source>
        <translation>このメモを履歴から削除しますか?</translation>
    </message>
    <message>
        <source>Delete these %1 notes from the history?</source>
        <translation>これら %1 件のメモを履歴から削除しますか?</translation>
    </message>
    <message>
        <source>Delete Notes</source>
        <translation>メモの削除</translation>
    </message>
    <message>
        <source>Delete every note from before %1 from the history?</source>
        <translation>%1 より前のメモをすべて履歴から削除しますか?</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 is in use by another program. Is Jotpin/2 already running?</source>
        <translation>Jotpin/2 はメモを受信できません: ポート %1 は別のプログラムが使用中です。Jotpin/2 はすでに起動していませんか?</translation>
    </message>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 cannot be opened (%2).</source>
        <translation>Jotpin/2 はメモを受信できません: ポート %1 を開けません (%2)。</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>元に戻す(&amp;R)</translation>
    </message>
    <message>
        <source>Your name is not set.  Config screen will be displayed, please set your name.</source>
        <translation>名前が設定されていません。設定画面を表示しますので、名前を設定してください。</translation>
    </message>
    <message>
        <source>Name not Set</source>
        <translation>名前が未設定</translation>
    </message>
    <message>
        <source>Status lines</source>
        <translation>状態行</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>About</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>バージョン:</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Jotpin/2 のアイコン</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>送信(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Config</source>
        <translation>設定(&amp;C)</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>消去(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>履歴(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>情報(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Maximize</source>
        <translation>最大化(&amp;M)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
</context>
<context>
    <name>NameList</name>
    <message>
        <source>away</source>
        <translation>不在</translation>
    </message>
    <message>
        <source>here</source>
        <translation>在席</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>アイコン</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
</context>
<context>
    <name>NamesPage</name>
    <message>
        <source>Enter a name before you add it to the list.</source>
        <translation>一覧に追加する前に名前を入力してください。</translation>
    </message>
    <message>
        <source>No name</source>
        <translation>名前がありません</translation>
    </message>
    <message>
        <source>This host is already in the list.  Modify the name to change Name or Port</source>
        <translation>このホストはすでに一覧にあります。名前やポートを変えるには、その項目を変更してください</translation>
    </message>
    <message>
        <source>Host already in list</source>
        <translation>ホストは一覧にあります</translation>
    </message>
    <message>
        <source>Delete Selected Names?</source>
        <translation>選択した名前を削除しますか?</translation>
    </message>
    <message>
        <source>Delete Names</source>
        <translation>名前の削除</translation>
    </message>
    <message>
        <source>You must &apos;Double Click&apos; a name before you can modify it.</source>
        <translation>変更する前に名前をダブルクリックしてください。</translation>
    </message>
    <message>
        <source>No record was selected</source>
        <translation>項目が選択されていません</translation>
    </message>
    <message>
        <source>Host name is already in the list, change the host.</source>
        <translation>ホスト名はすでに一覧にあります。ホストを変えてください。</translation>
    </message>
    <message>
        <source>Duplicate Host</source>
        <translation>ホストの重複</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Reverse Lookup: IP -&gt;Host</source>
        <translation>逆引き: IP -&gt; ホスト</translation>
    </message>
    <message>
        <source>Last name first</source>
        <translation>姓を先に</translation>
    </message>
    <message>
        <source>Port 6711</source>
        <translation>ポート 6711</translation>
    </message>
    <message>
        <source>Only notes from hosts in this list</source>
        <translation>この一覧のホストからのメモのみ</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Add from nearby</source>
        <translation>近くから追加</translation>
    </message>
    <message>
        <source>Address book</source>
        <translation>アドレス帳</translation>
    </message>
</context>
<context>
    <name>NoteLog</name>
    <message>
        <source>Notes cannot be written to the note log %1: %2.</source>
        <translation>メモをメモのログ %1 に書き込めません: %2。</translation>
    </message>
    <message>
        <source> They are kept and written as soon as the log can take them.</source>
        <translation>メモは保持され、ログに書き込めるようになり次第書き込まれます。</translation>
    </message>
    <message>
        <source> %1 could not be kept and are lost.</source>
        <translation>%1 件は保持できず、失われました。</translation>
    </message>
    <message>
        <source>Note Log Not Written</source>
        <translation>メモのログを書き込めません</translation>
    </message>
</context>
<context>
    <name>NoteWindow</name>
    <message>
        <source>Note from %1 at %2</source>
        <translation>%2 の %1 からのメモ</translation>
    </message>
    <message>
        <source>Note From:</source>
        <translation>メモの送信元:</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>ホスト</translation>
    </message>
    <message>
        <source>Reply Include</source>
        <translation>引用して返信</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>返信</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>Notes</name>
    <message>
        <source>They open as note windows are closed; the History window has them all.</source>
        <translation>メモウィンドウを閉じると順に開きます。履歴ウィンドウにすべてあります。</translation>
    </message>
    <message>
        <source>1 more note waiting</source>
        <translation>ほかに 1 件のメモが待機中</translation>
    </message>
    <message>
        <source>%1 more notes waiting</source>
        <translation>ほかに %1 件のメモが待機中</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
</context>
<context>
    <name>ProfileFailure</name>
    <message>
        <source>The settings cannot be saved in %1: %2.

Changes are kept only until Jotpin/2 ends.</source>
        <translation>設定を %1 に保存できません: %2。

変更は Jotpin/2 を終了するまでしか保持されません。</translation>
    </message>
    <message>
        <source>Profile Not Written</source>
        <translation>プロファイルを書き込めません</translation>
    </message>
    <message>
        <source>%1 %2, so Jotpin/2 does not use it.</source>
        <translation>%1 %2 のため、Jotpin/2 は使用しません。</translation>
    </message>
    <message>
        <source>File Not Used</source>
        <translation>ファイルは使用されません</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Nobody found nearby</source>
        <translation>近くに誰も見つかりません</translation>
    </message>
    <message>
        <source>People nearby</source>
        <translation>近くの人</translation>
    </message>
    <message>
        <source>Announce</source>
        <translation>公開する</translation>
    </message>
    <message>
        <source>Others on the network find this copy without typing a host</source>
        <translation>ネットワーク上の他の人がホストを入力せずにこのコピーを見つけられます</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>探す</translation>
    </message>
    <message>
        <source>Find the others on the network</source>
        <translation>ネットワーク上の他の人を探す</translation>
    </message>
    <message>
        <source>Nearby</source>
        <translation>近く</translation>
    </message>
</context>
<context>
    <name>ReplyWindow</name>
    <message>
        <source>Reply to %1</source>
        <translation>%1 への返信</translation>
    </message>
    <message>
        <source>Reply To:</source>
        <translation>返信先:</translation>
    </message>
    <message>
        <source>Reply to:</source>
        <translation>返信先:</translation>
    </message>
    <message>
        <source>Reply text</source>
        <translation>返信の本文</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>SendWindow</name>
    <message>
        <source>Sent</source>
        <translation>送信済み</translation>
    </message>
    <message>
        <source>Sent - an auto-reply came back</source>
        <translation>送信済み - 自動返信が届きました</translation>
    </message>
    <message>
        <source>Discard this note?</source>
        <translation>このメモを破棄しますか?</translation>
    </message>
    <message>
        <source>Send Note</source>
        <translation>メモの送信</translation>
    </message>
    <message>
        <source>Note to:</source>
        <translation>メモの宛先:</translation>
    </message>
    <message>
        <source>Note to</source>
        <translation>メモの宛先</translation>
    </message>
    <message>
        <source>Note to send</source>
        <translation>送信するメモ</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>SetupPage</name>
    <message>
        <source>Close window after SEND</source>
        <translation>送信後にウィンドウを閉じる</translation>
    </message>
    <message>
        <source>Close window after REPLY</source>
        <translation>返信後にウィンドウを閉じる</translation>
    </message>
    <message>
        <source>Popup Jotpin on Receive</source>
        <translation>受信時にメモを前面に表示</translation>
    </message>
    <message>
        <source>Desktop notification on Receive</source>
        <translation>受信時にデスクトップ通知</translation>
    </message>
    <message>
        <source>Display &apos;Are You Sure Prompts&apos;</source>
        <translation>確認のメッセージを表示</translation>
    </message>
    <message>
        <source>Mini ICON when shrunk</source>
        <translation>縮小時はミニアイコン</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>ログイン時に起動</translation>
    </message>
    <message>
        <source>Seconds to clear AutoReply&apos;s</source>
        <translation>自動返信を消すまでの秒数</translation>
    </message>
    <message>
        <source>Beep on Receive</source>
        <translation>受信時のビープ</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>ビープ</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>周波数</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>長さ</translation>
    </message>
</context>
<context>
    <name>ThreadsPage</name>
    <message>
        <source>SEND Threads</source>
        <translation>送信スレッド</translation>
    </message>
    <message>
        <source>Number of Send Threads</source>
        <translation>送信スレッドの数</translation>
    </message>
    <message>
        <source>Note windows open at most</source>
        <translation>同時に開くメモウィンドウの上限</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>ログイン時に起動(&amp;L)</translation>
    </message>
    <message>
        <source>%1 - 1 unread note</source>
        <translation>%1 - 未読のメモ 1 件</translation>
    </message>
    <message>
        <source>%1 - %2 unread notes</source>
        <translation>%1 - 未読のメモ %2 件</translation>
    </message>
</context>
<context>
    <name>UserPage</name>
    <message>
        <source>Enter your name</source>
        <translation>名前を入力</translation>
    </message>
    <message>
        <source>FYI: Your host</source>
        <translation>参考: このホスト</translation>
    </message>
</context>
<context>
    <name>Waiting</name>
    <message>
        <source>Delivered to %1, written less than a minute ago</source>
        <translation>%1 に配達しました (1 分以内に書いたメモ)</translation>
    </message>
    <message>
        <source>Delivered to %1, written %2 ago</source>
        <translation>%1 に配達しました (%2 前に書いたメモ)</translation>
    </message>
    <message>
        <source>Not delivered to %1: %2</source>
        <translation>%1 に配達できません: %2</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Waiting - next try at %1</source>
        <translation>待機中 - 次の試行は %1</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutWindow</name>
    <message>
        <source>Jotpin/2 passes short notes between people on a TCP/IP network. Write a note, pick people from your address book, and it pops up on their screens in a window of its own, showing who sent it, from which host and when. Answer with a reply, let Jotpin/2 answer for you while you are away, and keep a log of every note sent and received.</source>
        <translation>Jotpin/2 在 TCP/IP 网络上的人与人之间传递简短便条。写一张便条，从通讯簿中选择收件人，它就会在对方屏幕上以单独的窗口弹出，显示发送人、主机和时间。您可以回复，也可以在离开时让 Jotpin/2 替您自动回复，并记录每一张收发的便条。</translation>
    </message>
    <message>
        <source>Thank you for using Jotpin/2. Notes travel over the network as plain text, so write nothing you would not put on a paper note pinned to a colleague&apos;s desk.</source>
        <translation>感谢您使用 Jotpin/2。便条以明文在网络上传输，所以请不要写任何您不愿写在贴于同事桌上的纸条上的内容。</translation>
    </message>
    <message>
        <source>Jotpin/2 for Linux</source>
        <translation>Jotpin/2 Linux 版</translation>
    </message>
    <message>
        <source>Maintained by the Jotpin/2 project</source>
        <translation>由 Jotpin/2 项目维护</translation>
    </message>
    <message>
        <source>Questions and ideas: the project&apos;s discussion pages</source>
        <translation>问题和想法：请到项目的讨论页面</translation>
    </message>
    <message>
        <source>Reports: use your project&apos;s issue tracker</source>
        <translation>问题报告：请使用您项目的问题跟踪系统</translation>
    </message>
    <message>
        <source>Please add the version above and, if you can,</source>
        <translation>请附上上面的版本号，如果可以，</translation>
    </message>
    <message>
        <source>the debug log JOTPIN2.DBG (setting DebugLog Yes)</source>
        <translation>再附上调试日志 JOTPIN2.DBG（设置 DebugLog Yes）</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Jotpin/2 图标</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>关于 Jotpin/2</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;index.html&quot;&gt;The Jotpin/2 manual&lt;/a&gt; (F1 in any window opens its page)</source>
        <translation>&lt;a href=&quot;index.html&quot;&gt;Jotpin/2 手册&lt;/a&gt;（在任何窗口按 F1 打开对应页面）</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Jotpin/2 手册</translation>
    </message>
    <message>
        <source>Okay</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>AutoPage</name>
    <message>
        <source>Enable Auto Reply</source>
        <translation>启用自动回复</translation>
    </message>
    <message>
        <source>Auto Reply options</source>
        <translation>自动回复选项</translation>
    </message>
    <message>
        <source>Include Version number</source>
        <translation>包含版本号</translation>
    </message>
    <message>
        <source>Include Local Time Received</source>
        <translation>包含本地接收时间</translation>
    </message>
    <message>
        <source>Include Your Name</source>
        <translation>包含您的姓名</translation>
    </message>
    <message>
        <source>Enter your reply message (255 characters)</source>
        <translation>输入您的回复消息（255 个字符）</translation>
    </message>
</context>
<context>
    <name>AutoReplyWindow</name>
    <message>
        <source>AutoReply</source>
        <translation>自动回复</translation>
    </message>
    <message>
        <source>%1 (AutoReply)</source>
        <translation>%1（自动回复）</translation>
    </message>
    <message>
        <source>Auto Reply From:</source>
        <translation>自动回复来自：</translation>
    </message>
    <message>
        <source>Auto Response from jotpin:</source>
        <translation>来自 Jotpin 的自动应答：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Received at:</source>
        <translation>接收时间：</translation>
    </message>
    <message>
        <source>Jotpin Ver:</source>
        <translation>Jotpin 版本：</translation>
    </message>
    <message>
        <source>Information not sent</source>
        <translation>未发送此信息</translation>
    </message>
</context>
<context>
    <name>ConfigNotebook</name>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>名单</translation>
    </message>
    <message>
        <source>Auto
Reply</source>
        <translation>自动
回复</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>线程</translation>
    </message>
    <message>
        <source>Configure Jotpin/2</source>
        <translation>配置 Jotpin/2</translation>
    </message>
    <message>
        <source>Click to Select</source>
        <translation>单击以选择</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>DebugPage</name>
    <message>
        <source>Log Sent &amp;&amp; Received Jotpin&apos;s to file</source>
        <translation>将收发的便条记录到文件</translation>
    </message>
    <message>
        <source>Debug Log</source>
        <translation>调试日志</translation>
    </message>
    <message>
        <source>Jotpin Status</source>
        <translation>Jotpin 状态</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>行数</translation>
    </message>
    <message>
        <source>Keep a history of notes</source>
        <translation>保留便条历史</translation>
    </message>
    <message>
        <source>Days (0 = all)</source>
        <translation>天数（0 = 全部）</translation>
    </message>
    <message>
        <source>Notes wait for people who are away</source>
        <translation>便条等待离开的人</translation>
    </message>
    <message>
        <source>Hours (0 = for ever)</source>
        <translation>小时（0 = 永远）</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Jotpin/2: send notes, configure, clear received notes</source>
        <translation>Jotpin/2：发送便条、配置、清除收到的便条</translation>
    </message>
    <message>
        <source>Write a note and send it to the people picked in the list</source>
        <translation>写一张便条并发送给列表中选中的人</translation>
    </message>
    <message>
        <source>The configuration notebook: pick a page in the list</source>
        <translation>配置簿：在列表中选择一页</translation>
    </message>
    <message>
        <source>A note received: sender, host, time and text</source>
        <translation>收到的便条：发送人、主机、时间和内容</translation>
    </message>
    <message>
        <source>Write a reply to the sender of a note</source>
        <translation>给便条的发送人写回复</translation>
    </message>
    <message>
        <source>Your name as others see it</source>
        <translation>别人看到的您的姓名</translation>
    </message>
    <message>
        <source>The note log, the debug log and the status lines</source>
        <translation>便条日志、调试日志和状态行</translation>
    </message>
    <message>
        <source>How notes come and go: beep, windows, notifications</source>
        <translation>便条的收发方式：提示音、窗口、通知</translation>
    </message>
    <message>
        <source>The address book: names, hosts and ports</source>
        <translation>通讯簿：姓名、主机和端口</translation>
    </message>
    <message>
        <source>An automatic answer to a note you sent</source>
        <translation>对您所发便条的自动回复</translation>
    </message>
    <message>
        <source>Answer every note automatically</source>
        <translation>自动回复每一张便条</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>关于 Jotpin/2</translation>
    </message>
    <message>
        <source>How many notes can be on their way at once</source>
        <translation>同时可以发送多少张便条</translation>
    </message>
    <message>
        <source>Jotpin/2 Help</source>
        <translation>Jotpin/2 帮助</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Jotpin/2 手册</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>帮助页面</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>索引(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The history database was damaged. It was moved aside to %1 and a new one was started.</source>
        <translation>历史数据库已损坏。已将其移到 %1 并新建了一个。</translation>
    </message>
    <message>
        <source>Notes cannot be written to the history database now: %1. They are kept and written as soon as it can take them.</source>
        <translation>现在无法将便条写入历史数据库：%1。便条会被保留，一旦可以写入就会写入。</translation>
    </message>
    <message>
        <source>History Database Damaged</source>
        <translation>历史数据库已损坏</translation>
    </message>
    <message>
        <source>History Not Written</source>
        <translation>历史未写入</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>unread</source>
        <translation>未读</translation>
    </message>
    <message>
        <source>auto-reply</source>
        <translation>自动回复</translation>
    </message>
    <message>
        <source>read</source>
        <translation>已读</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>已发送</translation>
    </message>
    <message>
        <source>auto-replied</source>
        <translation>已自动回复</translation>
    </message>
    <message>
        <source>not delivered</source>
        <translation>未送达</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>正在发送</translation>
    </message>
    <message>
        <source>in</source>
        <translation>收</translation>
    </message>
    <message>
        <source>out</source>
        <translation>发</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>In/Out</source>
        <translation>收/发</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>联系人</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>便条</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>结果</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Reply</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>Auto-reply</source>
        <translation>自动回复</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>便条</translation>
    </message>
    <message>
        <source>%1 from %2 (%3), %4</source>
        <translation>来自 %2（%3）的%1，%4</translation>
    </message>
    <message>
        <source>%1 to %2 (%3), %4</source>
        <translation>发给 %2（%3）的%1，%4</translation>
    </message>
    <message>
        <source>Jotpin/2 History</source>
        <translation>Jotpin/2 历史</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>联系人</translation>
    </message>
    <message>
        <source>In and out</source>
        <translation>收和发</translation>
    </message>
    <message>
        <source>In</source>
        <translation>收</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>发</translation>
    </message>
    <message>
        <source>any</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>从(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>到(&amp;T)</translation>
    </message>
    <message>
        <source>The history is off: no notes are kept. It is switched on in Config, on the Debug page (&quot;Keep a history of notes&quot;).</source>
        <translation>历史已关闭：不保留任何便条。可在“配置”的“调试”页（“保留便条历史”）中打开。</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>便条</translation>
    </message>
    <message>
        <source>Text of the note</source>
        <translation>便条内容</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>Send &amp;again</source>
        <translation>再次发送(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Mark read</source>
        <translation>标为已读(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Delete &amp;before</source>
        <translation>删除此前(&amp;B)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Waiting since</source>
        <translation>等待自</translation>
    </message>
    <message>
        <source>To</source>
        <translation>收件人</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Notes waiting for their recipients</source>
        <translation>等待收件人的便条</translation>
    </message>
    <message>
        <source>Send &amp;now</source>
        <translation>立即发送(&amp;N)</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>取消(&amp;N)</translation>
    </message>
    <message>
        <source>Delete this note from the history?</source>
        <translation>从历史中删除这张便条吗？</translation>
    </message>
    <message>
        <source>Delete these %1 notes from the history?</source>
        <translation>从历史中删除这 %1 张便条吗？</translation>
    </message>
    <message>
        <source>Delete Notes</source>
        <translation>删除便条</translation>
    </message>
    <message>
        <source>Delete every note from before %1 from the history?</source>
        <translation>从历史中删除 %1 之前的所有便条吗？</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 is in use by another program. Is Jotpin/2 already running?</source>
        <translation>Jotpin/2 无法接收便条：端口 %1 正被另一个程序使用。Jotpin/2 是否已在运行？</translation>
    </message>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 cannot be opened (%2).</source>
        <translation>Jotpin/2 无法接收便条：无法打开端口 %1（%2）。</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>还原(&amp;R)</translation>
    </message>
    <message>
        <source>Your name is not set.  Config screen will be displayed, please set your name.</source>
        <translation>尚未设置您的姓名。将显示配置界面，请设置您的姓名。</translation>
    </message>
    <message>
        <source>Name not Set</source>
        <translation>未设置姓名</translation>
    </message>
    <message>
        <source>Status lines</source>
        <translation>状态行</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Jotpin/2 图标</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>发送(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Config</source>
        <translation>配置(&amp;C)</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>清除(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>历史(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Maximize</source>
        <translation>最大化(&amp;M)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
</context>
<context>
    <name>NameList</name>
    <message>
        <source>away</source>
        <translation>离开</translation>
    </message>
    <message>
        <source>here</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>图标</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
</context>
<context>
    <name>NamesPage</name>
    <message>
        <source>Enter a name before you add it to the list.</source>
        <translation>请先输入姓名，再将其添加到列表。</translation>
    </message>
    <message>
        <source>No name</source>
        <translation>没有姓名</translation>
    </message>
    <message>
        <source>This host is already in the list.  Modify the name to change Name or Port</source>
        <translation>此主机已在列表中。要更改姓名或端口，请修改该条目</translation>
    </message>
    <message>
        <source>Host already in list</source>
        <translation>主机已在列表中</translation>
    </message>
    <message>
        <source>Delete Selected Names?</source>
        <translation>删除选中的姓名吗？</translation>
    </message>
    <message>
        <source>Delete Names</source>
        <translation>删除姓名</translation>
    </message>
    <message>
        <source>You must &apos;Double Click&apos; a name before you can modify it.</source>
        <translation>修改前必须先双击一个姓名。</translation>
    </message>
    <message>
        <source>No record was selected</source>
        <translation>未选中任何条目</translation>
    </message>
    <message>
        <source>Host name is already in the list, change the host.</source>
        <translation>主机名已在列表中，请更改主机。</translation>
    </message>
    <message>
        <source>Duplicate Host</source>
        <translation>主机重复</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>Reverse Lookup: IP -&gt;Host</source>
        <translation>反向解析：IP -&gt; 主机</translation>
    </message>
    <message>
        <source>Last name first</source>
        <translation>姓在前</translation>
    </message>
    <message>
        <source>Port 6711</source>
        <translation>端口 6711</translation>
    </message>
    <message>
        <source>Only notes from hosts in this list</source>
        <translation>只接收此列表中主机的便条</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Add from nearby</source>
        <translation>从附近添加</translation>
    </message>
    <message>
        <source>Address book</source>
        <translation>通讯簿</translation>
    </message>
</context>
<context>
    <name>NoteLog</name>
    <message>
        <source>Notes cannot be written to the note log %1: %2.</source>
        <translation>无法将便条写入便条日志 %1：%2。</translation>
    </message>
    <message>
        <source> They are kept and written as soon as the log can take them.</source>
        <translation>便条会被保留，一旦日志可以写入就会写入。</translation>
    </message>
    <message>
        <source> %1 could not be kept and are lost.</source>
        <translation>%1 条无法保留，已丢失。</translation>
    </message>
    <message>
        <source>Note Log Not Written</source>
        <translation>便条日志未写入</translation>
    </message>
</context>
<context>
    <name>NoteWindow</name>
    <message>
        <source>Note from %1 at %2</source>
        <translation>来自 %2 上 %1 的便条</translation>
    </message>
    <message>
        <source>Note From:</source>
        <translation>便条来自：</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Reply Include</source>
        <translation>引用回复</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>回复</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>Notes</name>
    <message>
        <source>They open as note windows are closed; the History window has them all.</source>
        <translation>关闭便条窗口后会依次打开；历史窗口中有全部便条。</translation>
    </message>
    <message>
        <source>1 more note waiting</source>
        <translation>还有 1 条便条在等待</translation>
    </message>
    <message>
        <source>%1 more notes waiting</source>
        <translation>还有 %1 条便条在等待</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
</context>
<context>
    <name>ProfileFailure</name>
    <message>
        <source>The settings cannot be saved in %1: %2.

Changes are kept only until Jotpin/2 ends.</source>
        <translation>无法将设置保存到 %1：%2。

更改只保留到 Jotpin/2 结束为止。</translation>
    </message>
    <message>
        <source>Profile Not Written</source>
        <translation>配置文件未写入</translation>
    </message>
    <message>
        <source>%1 %2, so Jotpin/2 does not use it.</source>
        <translation>%1 %2，因此 Jotpin/2 不使用它。</translation>
    </message>
    <message>
        <source>File Not Used</source>
        <translation>未使用文件</translation>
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
        <translation>附近没有找到任何人</translation>
    </message>
    <message>
        <source>People nearby</source>
        <translation>附近的人</translation>
    </message>
    <message>
        <source>Announce</source>
        <translation>公布</translation>
    </message>
    <message>
        <source>Others on the network find this copy without typing a host</source>
        <translation>网络上的其他人无需输入主机即可找到此程序</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>发现</translation>
    </message>
    <message>
        <source>Find the others on the network</source>
        <translation>查找网络上的其他人</translation>
    </message>
    <message>
        <source>Nearby</source>
        <translation>附近</translation>
    </message>
</context>
<context>
    <name>ReplyWindow</name>
    <message>
        <source>Reply to %1</source>
        <translation>回复 %1</translation>
    </message>
    <message>
        <source>Reply To:</source>
        <translation>回复给：</translation>
    </message>
    <message>
        <source>Reply to:</source>
        <translation>回复给：</translation>
    </message>
    <message>
        <source>Reply text</source>
        <translation>回复内容</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SendWindow</name>
    <message>
        <source>Sent</source>
        <translation>已发送</translation>
    </message>
    <message>
        <source>Sent - an auto-reply came back</source>
        <translation>已发送 - 收到了自动回复</translation>
    </message>
    <message>
        <source>Discard this note?</source>
        <translation>放弃这张便条吗？</translation>
    </message>
    <message>
        <source>Send Note</source>
        <translation>发送便条</translation>
    </message>
    <message>
        <source>Note to:</source>
        <translation>便条发给：</translation>
    </message>
    <message>
        <source>Note to</source>
        <translation>便条发给</translation>
    </message>
    <message>
        <source>Note to send</source>
        <translation>要发送的便条</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>SetupPage</name>
    <message>
        <source>Close window after SEND</source>
        <translation>发送后关闭窗口</translation>
    </message>
    <message>
        <source>Close window after REPLY</source>
        <translation>回复后关闭窗口</translation>
    </message>
    <message>
        <source>Popup Jotpin on Receive</source>
        <translation>收到时弹出便条</translation>
    </message>
    <message>
        <source>Desktop notification on Receive</source>
        <translation>收到时显示桌面通知</translation>
    </message>
    <message>
        <source>Display &apos;Are You Sure Prompts&apos;</source>
        <translation>显示“确定吗”提示</translation>
    </message>
    <message>
        <source>Mini ICON when shrunk</source>
        <translation>缩小时显示迷你图标</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>登录时启动</translation>
    </message>
    <message>
        <source>Seconds to clear AutoReply&apos;s</source>
        <translation>自动回复清除前的秒数</translation>
    </message>
    <message>
        <source>Beep on Receive</source>
        <translation>收到时提示音</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>提示音</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
</context>
<context>
    <name>ThreadsPage</name>
    <message>
        <source>SEND Threads</source>
        <translation>发送线程</translation>
    </message>
    <message>
        <source>Number of Send Threads</source>
        <translation>发送线程数</translation>
    </message>
    <message>
        <source>Note windows open at most</source>
        <translation>最多打开的便条窗口数</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>登录时启动(&amp;L)</translation>
    </message>
    <message>
        <source>%1 - 1 unread note</source>
        <translation>%1 - 1 张未读便条</translation>
    </message>
    <message>
        <source>%1 - %2 unread notes</source>
        <translation>%1 - %2 张未读便条</translation>
    </message>
</context>
<context>
    <name>UserPage</name>
    <message>
        <source>Enter your name</source>
        <translation>输入您的姓名</translation>
    </message>
    <message>
        <source>FYI: Your host</source>
        <translation>供参考：您的主机</translation>
    </message>
</context>
<context>
    <name>Waiting</name>
    <message>
        <source>Delivered to %1, written less than a minute ago</source>
        <translation>已送达 %1，写于不到一分钟前</translation>
    </message>
    <message>
        <source>Delivered to %1, written %2 ago</source>
        <translation>已送达 %1，写于 %2 前</translation>
    </message>
    <message>
        <source>Not delivered to %1: %2</source>
        <translation>未送达 %1：%2</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Waiting - next try at %1</source>
        <translation>等待中 - 下次尝试于 %1</translation>
    </message>
</context>
</TS>

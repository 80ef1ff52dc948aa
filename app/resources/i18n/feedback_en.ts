<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="feedback.diagnostics">
        <source>Include diagnostics</source>
        <translation>Include diagnostics</translation>
    </message>
    <message id="feedback.diagnostics.kinds">
        <source>Version, system and group state; never your clipboard or typed text.</source>
        <translation>Version, system and group state; never your clipboard or typed text.</translation>
    </message>
    <message id="feedback.done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="feedback.email">
        <source>Reply address</source>
        <translation>Reply address</translation>
    </message>
    <message id="feedback.email.hint">
        <source>Optional, unless you’d like an answer.</source>
        <translation>Optional, unless you’d like an answer.</translation>
    </message>
    <message id="feedback.error.app">
        <source>Trevalo couldn’t prepare the message.</source>
        <translation>Trevalo couldn’t prepare the message.</translation>
    </message>
    <message id="feedback.error.connection">
        <source>The connection to the feedback service failed.</source>
        <translation>The connection to the feedback service failed.</translation>
    </message>
    <message id="feedback.error.email">
        <source>The reply address isn’t valid.</source>
        <translation>The reply address isn’t valid.</translation>
    </message>
    <message id="feedback.error.endpoint">
        <source>The feedback service isn’t configured.</source>
        <translation>The feedback service isn’t configured.</translation>
    </message>
    <message id="feedback.error.length">
        <source>The message is too long.</source>
        <translation>The message is too long.</translation>
    </message>
    <message id="feedback.error.offline">
        <source>You appear to be offline.</source>
        <translation>You appear to be offline.</translation>
    </message>
    <message id="feedback.error.rateLimit">
        <source>Too many messages were sent. Please try again later.</source>
        <translation>Too many messages were sent. Please try again later.</translation>
    </message>
    <message id="feedback.error.request">
        <source>The feedback service refused the message.</source>
        <translation>The feedback service refused the message.</translation>
    </message>
    <message id="feedback.error.requestSize">
        <source>The message and its screenshots are too large.</source>
        <translation>The message and its screenshots are too large.</translation>
    </message>
    <message id="feedback.error.response">
        <source>The feedback service gave an answer Trevalo doesn’t understand.</source>
        <translation>The feedback service gave an answer Trevalo doesn’t understand.</translation>
    </message>
    <message id="feedback.error.screenshotCount">
        <source>Too many screenshots are attached.</source>
        <translation>Too many screenshots are attached.</translation>
    </message>
    <message id="feedback.error.screenshotFormat">
        <source>A screenshot has a format that can’t be sent.</source>
        <translation>A screenshot has a format that can’t be sent.</translation>
    </message>
    <message id="feedback.error.screenshotSize">
        <source>A screenshot is too large.</source>
        <translation>A screenshot is too large.</translation>
    </message>
    <message id="feedback.error.server">
        <source>The feedback service had a problem. Please try again later.</source>
        <translation>The feedback service had a problem. Please try again later.</translation>
    </message>
    <message id="feedback.error.timedOut">
        <source>The feedback service didn’t answer in time.</source>
        <translation>The feedback service didn’t answer in time.</translation>
    </message>
    <message id="feedback.error.topic">
        <source>Choose a topic.</source>
        <translation>Choose a topic.</translation>
    </message>
    <message id="feedback.intro">
        <source>Tell us what works, what doesn’t, and what you’d like to see.</source>
        <translation>Tell us what works, what doesn’t, and what you’d like to see.</translation>
    </message>
    <message id="feedback.message">
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message id="feedback.message.count" numerus="yes">
        <source>%1 of %Ln characters</source>
        <translation>
            <numerusform>%1 of %Ln character</numerusform>
            <numerusform>%1 of %Ln characters</numerusform>
        </translation>
    </message>
    <message id="feedback.message.placeholder">
        <source>What happened, or what would you like?</source>
        <translation>What happened, or what would you like?</translation>
    </message>
    <message id="feedback.message.remaining" numerus="yes">
        <source>%Ln characters left</source>
        <translation>
            <numerusform>%Ln character left</numerusform>
            <numerusform>%Ln characters left</numerusform>
        </translation>
    </message>
    <message id="feedback.message.remainingOne">
        <source>1 character left</source>
        <translation>1 character left</translation>
    </message>
    <message id="feedback.screenshot.add">
        <source>Add Screenshots…</source>
        <translation>Add Screenshots…</translation>
    </message>
    <message id="feedback.screenshot.hint">
        <source>PNG or JPEG, up to three.</source>
        <translation>PNG or JPEG, up to three.</translation>
    </message>
    <message id="feedback.screenshot.pickerError">
        <source>The screenshots couldn’t be opened.</source>
        <translation>The screenshots couldn’t be opened.</translation>
    </message>
    <message id="feedback.screenshot.remove">
        <source>Remove %1</source>
        <translation>Remove %1</translation>
    </message>
    <message id="feedback.screenshot.tooLarge">
        <source>That screenshot is too large.</source>
        <translation>That screenshot is too large.</translation>
    </message>
    <message id="feedback.screenshot.tooMany">
        <source>No more screenshots can be attached.</source>
        <translation>No more screenshots can be attached.</translation>
    </message>
    <message id="feedback.screenshot.unreadable">
        <source>That file couldn’t be read.</source>
        <translation>That file couldn’t be read.</translation>
    </message>
    <message id="feedback.screenshot.unsupported">
        <source>Only PNG and JPEG images can be attached.</source>
        <translation>Only PNG and JPEG images can be attached.</translation>
    </message>
    <message id="feedback.send">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="feedback.send.another">
        <source>Send Another</source>
        <translation>Send Another</translation>
    </message>
    <message id="feedback.send.hint">
        <source>Your message is sent to the Trevalo team.</source>
        <translation>Your message is sent to the Trevalo team.</translation>
    </message>
    <message id="feedback.send.needsEmail">
        <source>Enter a valid reply address to send.</source>
        <translation>Enter a valid reply address to send.</translation>
    </message>
    <message id="feedback.send.needsMessage">
        <source>Write a message to send.</source>
        <translation>Write a message to send.</translation>
    </message>
    <message id="feedback.send.needsTopic">
        <source>Choose a topic to send.</source>
        <translation>Choose a topic to send.</translation>
    </message>
    <message id="feedback.sending">
        <source>Sending…</source>
        <translation>Sending…</translation>
    </message>
    <message id="feedback.sent">
        <source>Thank you! Your feedback was sent.</source>
        <translation>Thank you! Your feedback was sent.</translation>
    </message>
    <message id="feedback.topic">
        <source>Topic</source>
        <translation>Topic</translation>
    </message>
    <message id="feedback.topic.bug">
        <source>Bug</source>
        <translation>Bug</translation>
    </message>
    <message id="feedback.topic.choose">
        <source>Choose…</source>
        <translation>Choose…</translation>
    </message>
    <message id="feedback.topic.idea">
        <source>Idea</source>
        <translation>Idea</translation>
    </message>
    <message id="feedback.topic.other">
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message id="feedback.topic.question">
        <source>Question</source>
        <translation>Question</translation>
    </message>
</context>
</TS>

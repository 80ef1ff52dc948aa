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
        <source>App and system versions, language, screen sizes and whether Trevalo is connected.</source>
        <translation>App and system versions, language, screen sizes and whether Trevalo is connected.</translation>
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
        <source>This copy of Trevalo has no valid version number, so it can’t send feedback.</source>
        <translation>This copy of Trevalo has no valid version number, so it can’t send feedback.</translation>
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
        <source>No usable feedback service is set up for this copy of Trevalo.</source>
        <translation>No usable feedback service is set up for this copy of Trevalo.</translation>
    </message>
    <message id="feedback.error.length">
        <source>The message must be 50 to 5,000 characters long.</source>
        <translation>The message must be 50 to 5,000 characters long.</translation>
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
        <source>The message holds something that can’t be sent. Check the text, the reply address and the screenshots.</source>
        <translation>The message holds something that can’t be sent. Check the text, the reply address and the screenshots.</translation>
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
        <source>The feedback service couldn’t take the message. Please try again later.</source>
        <translation>The feedback service couldn’t take the message. Please try again later.</translation>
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
        <source>%Ln more characters needed</source>
        <translation>
            <numerusform>%Ln more character needed</numerusform>
            <numerusform>%Ln more characters needed</numerusform>
        </translation>
    </message>
    <message id="feedback.message.remainingOne">
        <source>1 more character needed</source>
        <translation>1 more character needed</translation>
    </message>
    <message id="feedback.screenshot.add">
        <source>Add Screenshots…</source>
        <translation>Add Screenshots…</translation>
    </message>
    <message id="feedback.screenshot.hint">
        <source>PNG or JPEG, up to three.</source>
        <translation>PNG or JPEG, up to three.</translation>
    </message>
    <message id="feedback.screenshot.images">
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message id="feedback.screenshot.pickerError">
        <source>The screenshots couldn’t be opened.</source>
        <translation>The screenshots couldn’t be opened.</translation>
    </message>
    <message id="feedback.screenshot.reading">
        <source>Reading %1…</source>
        <translation>Reading %1…</translation>
    </message>
    <message id="feedback.screenshot.remove">
        <source>Remove %1</source>
        <translation>Remove %1</translation>
    </message>
    <message id="feedback.screenshot.tooLarge">
        <source>“%1” is too large to attach.</source>
        <translation>“%1” is too large to attach.</translation>
    </message>
    <message id="feedback.screenshot.tooMany">
        <source>“%1” wasn’t attached: a message takes up to three screenshots.</source>
        <translation>“%1” wasn’t attached: a message takes up to three screenshots.</translation>
    </message>
    <message id="feedback.screenshot.unreadable">
        <source>“%1” couldn’t be read as an image.</source>
        <translation>“%1” couldn’t be read as an image.</translation>
    </message>
    <message id="feedback.screenshot.unsupported">
        <source>“%1” isn’t a PNG or JPEG image.</source>
        <translation>“%1” isn’t a PNG or JPEG image.</translation>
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

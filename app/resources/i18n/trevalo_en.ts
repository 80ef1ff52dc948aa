<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="app.name">
        <source>Trevalo</source>
        <translation>Trevalo</translation>
    </message>
    <message id="arrangement.badge.disconnected">
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
    <message id="arrangement.badge.inputUnavailable">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="arrangement.badge.offline">
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message id="arrangement.edge.above">
        <source>above</source>
        <translation>above</translation>
    </message>
    <message id="arrangement.edge.below">
        <source>below</source>
        <translation>below</translation>
    </message>
    <message id="arrangement.edge.left">
        <source>left</source>
        <translation>left</translation>
    </message>
    <message id="arrangement.edge.right">
        <source>right</source>
        <translation>right</translation>
    </message>
    <message id="arrangement.empty">
        <source>No screens to arrange yet.</source>
        <translation>No screens to arrange yet.</translation>
    </message>
    <message id="arrangement.failure">
        <source>Couldn’t move the screen: %1</source>
        <translation>Couldn’t move the screen: %1</translation>
    </message>
    <message id="arrangement.forget.confirm">
        <source>Forget</source>
        <translation>Forget</translation>
    </message>
    <message id="arrangement.forget.message">
        <source>The screen is removed from the arrangement until it connects again.</source>
        <translation>The screen is removed from the arrangement until it connects again.</translation>
    </message>
    <message id="arrangement.forget.title">
        <source>Forget “%1”?</source>
        <translation>Forget “%1”?</translation>
    </message>
    <message id="arrangement.forgetFailure">
        <source>Couldn’t forget the screen: %1</source>
        <translation>Couldn’t forget the screen: %1</translation>
    </message>
    <message id="arrangement.inspector.crossesTo">
        <source>Crosses to %1</source>
        <translation>Crosses to %1</translation>
    </message>
    <message id="arrangement.inspector.crossing">
        <source>%1 on %2, %3</source>
        <translation>%1 on %2, %3</translation>
    </message>
    <message id="arrangement.inspector.disconnected">
        <source>This screen is disconnected and takes no part in crossings.</source>
        <translation>This screen is disconnected and takes no part in crossings.</translation>
    </message>
    <message id="arrangement.inspector.displays">
        <source>Displays: %1</source>
        <translation>Displays: %1</translation>
    </message>
    <message id="arrangement.inspector.forget">
        <source>Forget Screen</source>
        <translation>Forget Screen</translation>
    </message>
    <message id="arrangement.inspector.hint">
        <source>Select a screen to see its details.</source>
        <translation>Select a screen to see its details.</translation>
    </message>
    <message id="arrangement.inspector.inputUnavailable">
        <source>This computer has no input access, so its screens take no part in crossings.</source>
        <translation>This computer has no input access, so its screens take no part in crossings.</translation>
    </message>
    <message id="arrangement.inspector.noCrossings">
        <source>No crossings: every edge is a wall.</source>
        <translation>No crossings: every edge is a wall.</translation>
    </message>
    <message id="arrangement.inspector.offline">
        <source>This computer is offline, so its screens take no part in crossings.</source>
        <translation>This computer is offline, so its screens take no part in crossings.</translation>
    </message>
    <message id="arrangement.inspector.offlineScreensMoveTogether">
        <source>The screens of an offline computer move together.</source>
        <translation>The screens of an offline computer move together.</translation>
    </message>
    <message id="arrangement.inspector.resetSize">
        <source>Reset Size</source>
        <translation>Reset Size</translation>
    </message>
    <message id="arrangement.reset">
        <source>Reset View</source>
        <translation>Reset View</translation>
    </message>
    <message id="arrangement.resetSizeFailure">
        <source>Couldn’t reset the size: %1</source>
        <translation>Couldn’t reset the size: %1</translation>
    </message>
    <message id="arrangement.screen.numbered">
        <source>Display %L1</source>
        <translation>Display %L1</translation>
    </message>
    <message id="arrangement.screen.resolution">
        <source>%1 × %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message id="arrangement.zoom.in">
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message id="arrangement.zoom.out">
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message id="banner.unreachable">
        <source>The background service can’t be reached. Trevalo keeps trying to reconnect.</source>
        <translation>The background service can’t be reached. Trevalo keeps trying to reconnect.</translation>
    </message>
    <message id="error.command.notConnected">
        <source>Trevalo isn’t connected to the background service.</source>
        <translation>Trevalo isn’t connected to the background service.</translation>
    </message>
    <message id="error.command.unexpected">
        <source>Something unexpected went wrong. Please try again.</source>
        <translation>Something unexpected went wrong. Please try again.</translation>
    </message>
    <message id="error.ipc.already_in_group">
        <source>This computer is already in a group.</source>
        <translation>This computer is already in a group.</translation>
    </message>
    <message id="error.ipc.approval_denied">
        <source>Administrator approval was denied.</source>
        <translation>Administrator approval was denied.</translation>
    </message>
    <message id="error.ipc.approval_unavailable">
        <source>Administrator approval isn’t available.</source>
        <translation>Administrator approval isn’t available.</translation>
    </message>
    <message id="error.ipc.bad_request">
        <source>The background service didn’t understand the request.</source>
        <translation>The background service didn’t understand the request.</translation>
    </message>
    <message id="error.ipc.busy">
        <source>The background service is busy. Please try again.</source>
        <translation>The background service is busy. Please try again.</translation>
    </message>
    <message id="error.ipc.config_unavailable">
        <source>The background service hasn’t reported its configuration yet.</source>
        <translation>The background service hasn’t reported its configuration yet.</translation>
    </message>
    <message id="error.ipc.expired">
        <source>The request has expired.</source>
        <translation>The request has expired.</translation>
    </message>
    <message id="error.ipc.internal">
        <source>The background service hit an internal error.</source>
        <translation>The background service hit an internal error.</translation>
    </message>
    <message id="error.ipc.invalid_address">
        <source>That address isn’t valid.</source>
        <translation>That address isn’t valid.</translation>
    </message>
    <message id="error.ipc.invalid_listen_address">
        <source>That listen address isn’t valid.</source>
        <translation>That listen address isn’t valid.</translation>
    </message>
    <message id="error.ipc.join_pending">
        <source>This computer is already waiting to join a group.</source>
        <translation>This computer is already waiting to join a group.</translation>
    </message>
    <message id="error.ipc.no_such_request">
        <source>That join request no longer exists.</source>
        <translation>That join request no longer exists.</translation>
    </message>
    <message id="error.ipc.not_connected">
        <source>The background service isn’t connected.</source>
        <translation>The background service isn’t connected.</translation>
    </message>
    <message id="error.ipc.not_in_group">
        <source>This computer isn’t in a group.</source>
        <translation>This computer isn’t in a group.</translation>
    </message>
    <message id="error.ipc.not_member">
        <source>That computer isn’t a member of the group.</source>
        <translation>That computer isn’t a member of the group.</translation>
    </message>
    <message id="error.ipc.not_ready">
        <source>The background service isn’t ready yet. Please try again in a moment.</source>
        <translation>The background service isn’t ready yet. Please try again in a moment.</translation>
    </message>
    <message id="error.ipc.not_removable">
        <source>That computer can’t be removed from the group.</source>
        <translation>That computer can’t be removed from the group.</translation>
    </message>
    <message id="error.ipc.settings_unavailable">
        <source>The background service hasn’t reported its settings yet.</source>
        <translation>The background service hasn’t reported its settings yet.</translation>
    </message>
    <message id="error.ipc.unexpected">
        <source>The background service reported an unexpected error.</source>
        <translation>The background service reported an unexpected error.</translation>
    </message>
    <message id="error.ipc.unknown">
        <source>The background service reported an error.</source>
        <translation>The background service reported an error.</translation>
    </message>
    <message id="error.ipc.unknown_command">
        <source>The background service doesn’t know this request.</source>
        <translation>The background service doesn’t know this request.</translation>
    </message>
    <message id="error.ipc.withDetail">
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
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
    <message id="feedback.message.count">
        <source>%1 of %2 characters</source>
        <translation>%1 of %2 characters</translation>
    </message>
    <message id="feedback.message.placeholder">
        <source>What happened, or what would you like?</source>
        <translation>What happened, or what would you like?</translation>
    </message>
    <message id="feedback.message.remaining">
        <source>%L1 characters left</source>
        <translation>%L1 characters left</translation>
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
    <message id="glimmet.badge.inPool">
        <source>In rotation</source>
        <translation>In rotation</translation>
    </message>
    <message id="glimmet.badge.inUse">
        <source>In use</source>
        <translation>In use</translation>
    </message>
    <message id="glimmet.badge.notInPool">
        <source>Not in rotation</source>
        <translation>Not in rotation</translation>
    </message>
    <message id="glimmet.badge.notOnThisMac">
        <source>Not on this computer</source>
        <translation>Not on this computer</translation>
    </message>
    <message id="glimmet.badge.unavailable">
        <source>Unavailable</source>
        <translation>Unavailable</translation>
    </message>
    <message id="glimmet.card.favourite">
        <source>Favourite</source>
        <translation>Favourite</translation>
    </message>
    <message id="glimmet.card.selected">
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
    <message id="glimmet.card.use">
        <source>Use</source>
        <translation>Use</translation>
    </message>
    <message id="glimmet.customise.button">
        <source>Customise…</source>
        <translation>Customise…</translation>
    </message>
    <message id="glimmet.customise.off">
        <source>Choose a single glimmet to customise it.</source>
        <translation>Choose a single glimmet to customise it.</translation>
    </message>
    <message id="glimmet.customise.palettes">
        <source>Palettes</source>
        <translation>Palettes</translation>
    </message>
    <message id="glimmet.customise.style">
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message id="glimmet.customise.title">
        <source>Customise %1</source>
        <translation>Customise %1</translation>
    </message>
    <message id="glimmet.empty.locked">
        <source>Unlock to change glimmets.</source>
        <translation>Unlock to change glimmets.</translation>
    </message>
    <message id="glimmet.empty.none">
        <source>No glimmets are installed.</source>
        <translation>No glimmets are installed.</translation>
    </message>
    <message id="glimmet.empty.skipped">
        <source>No glimmets could be loaded. These were skipped:</source>
        <translation>No glimmets could be loaded. These were skipped:</translation>
    </message>
    <message id="glimmet.empty.title">
        <source>No Glimmets</source>
        <translation>No Glimmets</translation>
    </message>
    <message id="glimmet.mode.label">
        <source>Glimmet</source>
        <translation>Glimmet</translation>
    </message>
    <message id="glimmet.mode.randomAll">
        <source>Random</source>
        <translation>Random</translation>
    </message>
    <message id="glimmet.mode.randomAll.help">
        <source>Each crossing shows a random glimmet.</source>
        <translation>Each crossing shows a random glimmet.</translation>
    </message>
    <message id="glimmet.mode.randomFavourite">
        <source>Random Favourite</source>
        <translation>Random Favourite</translation>
    </message>
    <message id="glimmet.mode.randomFavourite.help">
        <source>Each crossing shows a random favourite.</source>
        <translation>Each crossing shows a random favourite.</translation>
    </message>
    <message id="glimmet.mode.same">
        <source>Same</source>
        <translation>Same</translation>
    </message>
    <message id="glimmet.mode.same.help">
        <source>Every crossing shows the chosen glimmet.</source>
        <translation>Every crossing shows the chosen glimmet.</translation>
    </message>
    <message id="glimmet.name.missingHint">
        <source>The chosen glimmet isn’t installed on this computer.</source>
        <translation>The chosen glimmet isn’t installed on this computer.</translation>
    </message>
    <message id="glimmet.name.noGlimmets">
        <source>No glimmets</source>
        <translation>No glimmets</translation>
    </message>
    <message id="glimmet.name.noGlimmetsHint">
        <source>Reload the catalogue to look again.</source>
        <translation>Reload the catalogue to look again.</translation>
    </message>
    <message id="glimmet.name.palette">
        <source>Palette: %1</source>
        <translation>Palette: %1</translation>
    </message>
    <message id="glimmet.newer.message">
        <source>%1 needs a newer version (%2 or %3).</source>
        <translation>%1 needs a newer version (%2 or %3).</translation>
    </message>
    <message id="glimmet.notices.count">
        <source>%L1 notices</source>
        <translation>%L1 notices</translation>
    </message>
    <message id="glimmet.notices.hint">
        <source>Show the glimmets that couldn’t be loaded.</source>
        <translation>Show the glimmets that couldn’t be loaded.</translation>
    </message>
    <message id="glimmet.notices.missing">
        <source>The chosen glimmet “%1” is missing.</source>
        <translation>The chosen glimmet “%1” is missing.</translation>
    </message>
    <message id="glimmet.notices.none">
        <source>No notices</source>
        <translation>No notices</translation>
    </message>
    <message id="glimmet.palettes.add">
        <source>Add Palette</source>
        <translation>Add Palette</translation>
    </message>
    <message id="glimmet.palettes.add.hint">
        <source>Adds a copy of the current palette.</source>
        <translation>Adds a copy of the current palette.</translation>
    </message>
    <message id="glimmet.palettes.asShipped">
        <source>As shipped</source>
        <translation>As shipped</translation>
    </message>
    <message id="glimmet.palettes.builtIn">
        <source>Built-in</source>
        <translation>Built-in</translation>
    </message>
    <message id="glimmet.palettes.custom">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="glimmet.palettes.delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="glimmet.palettes.done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="glimmet.palettes.edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="glimmet.palettes.edited">
        <source>Edited</source>
        <translation>Edited</translation>
    </message>
    <message id="glimmet.palettes.fixedName">
        <source>Built-in palettes keep their names.</source>
        <translation>Built-in palettes keep their names.</translation>
    </message>
    <message id="glimmet.palettes.inRotation">
        <source>Use %1 in rotation</source>
        <translation>Use %1 in rotation</translation>
    </message>
    <message id="glimmet.palettes.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="glimmet.palettes.newName">
        <source>Palette %L1</source>
        <translation>Palette %L1</translation>
    </message>
    <message id="glimmet.palettes.random">
        <source>Random palette</source>
        <translation>Random palette</translation>
    </message>
    <message id="glimmet.palettes.random.off">
        <source>One palette</source>
        <translation>One palette</translation>
    </message>
    <message id="glimmet.palettes.random.on">
        <source>Palettes in rotation</source>
        <translation>Palettes in rotation</translation>
    </message>
    <message id="glimmet.palettes.reset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="glimmet.palettes.reset.help">
        <source>Restore the palette as shipped.</source>
        <translation>Restore the palette as shipped.</translation>
    </message>
    <message id="glimmet.palettes.use">
        <source>Use %1</source>
        <translation>Use %1</translation>
    </message>
    <message id="glimmet.reload.button">
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message id="glimmet.reload.running">
        <source>Reloading…</source>
        <translation>Reloading…</translation>
    </message>
    <message id="glimmet.search.label">
        <source>Search glimmets</source>
        <translation>Search glimmets</translation>
    </message>
    <message id="glimmet.search.none">
        <source>No glimmets match “%1”.</source>
        <translation>No glimmets match “%1”.</translation>
    </message>
    <message id="glimmet.search.prompt">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="glimmet.section.favourites">
        <source>Favourites</source>
        <translation>Favourites</translation>
    </message>
    <message id="glimmet.section.favourites.randomAll">
        <source>Shown like all others.</source>
        <translation>Shown like all others.</translation>
    </message>
    <message id="glimmet.section.favourites.randomFavourite">
        <source>Crossings pick from these.</source>
        <translation>Crossings pick from these.</translation>
    </message>
    <message id="glimmet.section.favourites.same">
        <source>Quick picks.</source>
        <translation>Quick picks.</translation>
    </message>
    <message id="glimmet.section.noFavourites">
        <source>Star glimmets to keep them here.</source>
        <translation>Star glimmets to keep them here.</translation>
    </message>
    <message id="glimmet.section.noFavourites.pool">
        <source>Star glimmets to put them in rotation.</source>
        <translation>Star glimmets to put them in rotation.</translation>
    </message>
    <message id="glimmet.section.others">
        <source>All Glimmets</source>
        <translation>All Glimmets</translation>
    </message>
    <message id="glimmet.section.others.randomAll">
        <source>Crossings pick from all of these.</source>
        <translation>Crossings pick from all of these.</translation>
    </message>
    <message id="glimmet.section.others.randomFavourite">
        <source>Not in rotation.</source>
        <translation>Not in rotation.</translation>
    </message>
    <message id="glimmet.skipped.message">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="glimmet.stage.emptyPool">
        <source>No favourites are in rotation.</source>
        <translation>No favourites are in rotation.</translation>
    </message>
    <message id="glimmet.stage.label">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="glimmet.star.add">
        <source>Add to Favourites</source>
        <translation>Add to Favourites</translation>
    </message>
    <message id="glimmet.star.add.named">
        <source>Add %1 to Favourites</source>
        <translation>Add %1 to Favourites</translation>
    </message>
    <message id="glimmet.star.remove">
        <source>Remove from Favourites</source>
        <translation>Remove from Favourites</translation>
    </message>
    <message id="glimmet.star.remove.named">
        <source>Remove %1 from Favourites</source>
        <translation>Remove %1 from Favourites</translation>
    </message>
    <message id="glimmet.style.none">
        <source>This glimmet has no style settings.</source>
        <translation>This glimmet has no style settings.</translation>
    </message>
    <message id="glimmet.style.reset">
        <source>Reset Style</source>
        <translation>Reset Style</translation>
    </message>
    <message id="glimmet.unknownVersion">
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message id="group.action.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="group.action.join">
        <source>Join</source>
        <translation>Join</translation>
    </message>
    <message id="group.address.label">
        <source>Join by address</source>
        <translation>Join by address</translation>
    </message>
    <message id="group.address.placeholder">
        <source>host:port</source>
        <translation>host:port</translation>
    </message>
    <message id="group.confirm.leave.message">
        <source>This computer stops sharing input with the group.</source>
        <translation>This computer stops sharing input with the group.</translation>
    </message>
    <message id="group.confirm.leave.title">
        <source>Leave the group?</source>
        <translation>Leave the group?</translation>
    </message>
    <message id="group.confirm.remove.message">
        <source>The computer stops sharing input with the group.</source>
        <translation>The computer stops sharing input with the group.</translation>
    </message>
    <message id="group.confirm.remove.title">
        <source>Remove “%1” from the group?</source>
        <translation>Remove “%1” from the group?</translation>
    </message>
    <message id="group.failed.retry">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message id="group.failed.title">
        <source>Couldn’t join</source>
        <translation>Couldn’t join</translation>
    </message>
    <message id="group.members.inputUnavailable">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="group.members.inputUnavailable.hint">
        <source>This computer’s background service can’t read input devices.</source>
        <translation>This computer’s background service can’t read input devices.</translation>
    </message>
    <message id="group.members.leave">
        <source>Leave Group</source>
        <translation>Leave Group</translation>
    </message>
    <message id="group.members.leave.confirm">
        <source>Leave</source>
        <translation>Leave</translation>
    </message>
    <message id="group.members.offline">
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message id="group.members.online">
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message id="group.members.remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="group.nearby.alone">
        <source>Not in a group</source>
        <translation>Not in a group</translation>
    </message>
    <message id="group.nearby.groupSize">
        <source>Group of %L1</source>
        <translation>Group of %L1</translation>
    </message>
    <message id="group.nearby.inactive">
        <source>Discovery is off.</source>
        <translation>Discovery is off.</translation>
    </message>
    <message id="group.nearby.searching">
        <source>Looking for nearby computers…</source>
        <translation>Looking for nearby computers…</translation>
    </message>
    <message id="group.nearby.title">
        <source>Nearby computers</source>
        <translation>Nearby computers</translation>
    </message>
    <message id="group.others.title">
        <source>Members</source>
        <translation>Members</translation>
    </message>
    <message id="group.request.approve">
        <source>Approve</source>
        <translation>Approve</translation>
    </message>
    <message id="group.request.code">
        <source>Code %1</source>
        <translation>Code %1</translation>
    </message>
    <message id="group.request.compareCode">
        <source>Check that the other computer shows the same code.</source>
        <translation>Check that the other computer shows the same code.</translation>
    </message>
    <message id="group.request.expired">
        <source>Expired</source>
        <translation>Expired</translation>
    </message>
    <message id="group.request.reject">
        <source>Reject</source>
        <translation>Reject</translation>
    </message>
    <message id="group.request.timeLeft">
        <source>%L1 min %L2 s left</source>
        <translation>%L1 min %L2 s left</translation>
    </message>
    <message id="group.request.title">
        <source>%1 wants to join</source>
        <translation>%1 wants to join</translation>
    </message>
    <message id="group.thisMac.caption">
        <source>Other computers can join with this address.</source>
        <translation>Other computers can join with this address.</translation>
    </message>
    <message id="group.thisMac.captionAlone">
        <source>Other computers can join this computer with this address.</source>
        <translation>Other computers can join this computer with this address.</translation>
    </message>
    <message id="group.thisMac.copyAddress">
        <source>Copy %1</source>
        <translation>Copy %1</translation>
    </message>
    <message id="group.thisMac.noNetwork">
        <source>No network connection.</source>
        <translation>No network connection.</translation>
    </message>
    <message id="group.thisMac.title">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="group.waiting.compareCode">
        <source>Check that %1 shows the same code.</source>
        <translation>Check that %1 shows the same code.</translation>
    </message>
    <message id="group.waiting.title">
        <source>Waiting for approval</source>
        <translation>Waiting for approval</translation>
    </message>
    <message id="lock.lock">
        <source>Lock settings</source>
        <translation>Lock settings</translation>
    </message>
    <message id="lock.prompt">
        <source>Trevalo needs administrator approval to unlock protected settings.</source>
        <translation>Trevalo needs administrator approval to unlock protected settings.</translation>
    </message>
    <message id="lock.unlock">
        <source>Unlock settings</source>
        <translation>Unlock settings</translation>
    </message>
    <message id="menu.hideSidebar">
        <source>Hide Sidebar</source>
        <translation>Hide Sidebar</translation>
    </message>
    <message id="menu.showSidebar">
        <source>Show Sidebar</source>
        <translation>Show Sidebar</translation>
    </message>
    <message id="menu.view">
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message id="onboarding.accessibility.afterService">
        <source>Available once the background service runs.</source>
        <translation>Available once the background service runs.</translation>
    </message>
    <message id="onboarding.accessibility.checking">
        <source>Checking…</source>
        <translation>Checking…</translation>
    </message>
    <message id="onboarding.accessibility.done">
        <source>Granted</source>
        <translation>Granted</translation>
    </message>
    <message id="onboarding.accessibility.hint">
        <source>The background service needs access to the keyboard and pointer.</source>
        <translation>The background service needs access to the keyboard and pointer.</translation>
    </message>
    <message id="onboarding.accessibility.open">
        <source>Open Help</source>
        <translation>Open Help</translation>
    </message>
    <message id="onboarding.accessibility.paused">
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message id="onboarding.accessibility.title">
        <source>Input access</source>
        <translation>Input access</translation>
    </message>
    <message id="onboarding.continue">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="onboarding.crashData.done">
        <source>Chosen</source>
        <translation>Chosen</translation>
    </message>
    <message id="onboarding.crashData.hint">
        <source>Choose whether crash reports are sent.</source>
        <translation>Choose whether crash reports are sent.</translation>
    </message>
    <message id="onboarding.crashData.title">
        <source>Crash reports</source>
        <translation>Crash reports</translation>
    </message>
    <message id="onboarding.error.crashData">
        <source>The crash-report choice couldn’t be saved: %1</source>
        <translation>The crash-report choice couldn’t be saved: %1</translation>
    </message>
    <message id="onboarding.error.install">
        <source>The background service couldn’t be installed: %1</source>
        <translation>The background service couldn’t be installed: %1</translation>
    </message>
    <message id="onboarding.error.move">
        <source>Trevalo couldn’t be moved: %1</source>
        <translation>Trevalo couldn’t be moved: %1</translation>
    </message>
    <message id="onboarding.error.moveOccupied">
        <source>Another copy is already there: %1</source>
        <translation>Another copy is already there: %1</translation>
    </message>
    <message id="onboarding.move.button">
        <source>Move</source>
        <translation>Move</translation>
    </message>
    <message id="onboarding.move.hint">
        <source>Move Trevalo to %1 to keep it up to date.</source>
        <translation>Move Trevalo to %1 to keep it up to date.</translation>
    </message>
    <message id="onboarding.move.title">
        <source>Move to Applications</source>
        <translation>Move to Applications</translation>
    </message>
    <message id="onboarding.quit">
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message id="onboarding.service.allowInLoginItems">
        <source>Allow the background service to start at login.</source>
        <translation>Allow the background service to start at login.</translation>
    </message>
    <message id="onboarding.service.done">
        <source>Running</source>
        <translation>Running</translation>
    </message>
    <message id="onboarding.service.hint">
        <source>Shares the keyboard and pointer in the background.</source>
        <translation>Shares the keyboard and pointer in the background.</translation>
    </message>
    <message id="onboarding.service.install">
        <source>Install</source>
        <translation>Install</translation>
    </message>
    <message id="onboarding.service.openLoginItems">
        <source>Open Login Items</source>
        <translation>Open Login Items</translation>
    </message>
    <message id="onboarding.service.starting">
        <source>Starting…</source>
        <translation>Starting…</translation>
    </message>
    <message id="onboarding.service.title">
        <source>Background service</source>
        <translation>Background service</translation>
    </message>
    <message id="onboarding.subtitle">
        <source>A few steps before this computer can share its keyboard and pointer.</source>
        <translation>A few steps before this computer can share its keyboard and pointer.</translation>
    </message>
    <message id="onboarding.title">
        <source>Welcome to Trevalo</source>
        <translation>Welcome to Trevalo</translation>
    </message>
    <message id="page.comingSoon">
        <source>This page is not available yet.</source>
        <translation>This page is not available yet.</translation>
    </message>
    <message id="removal.prompt">
        <source>Trevalo needs administrator approval to remove the background service from this computer.</source>
        <translation>Trevalo needs administrator approval to remove the background service from this computer.</translation>
    </message>
    <message id="settings.advanced.discovery">
        <source>Discovery</source>
        <translation>Discovery</translation>
    </message>
    <message id="settings.advanced.discovery.hint">
        <source>Let nearby computers find this one.</source>
        <translation>Let nearby computers find this one.</translation>
    </message>
    <message id="settings.advanced.title">
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message id="settings.clipboard.concealed">
        <source>Share concealed items</source>
        <translation>Share concealed items</translation>
    </message>
    <message id="settings.clipboard.concealed.hint">
        <source>Also share items marked as passwords.</source>
        <translation>Also share items marked as passwords.</translation>
    </message>
    <message id="settings.clipboard.share">
        <source>Share clipboard</source>
        <translation>Share clipboard</translation>
    </message>
    <message id="settings.clipboard.share.hint">
        <source>Copy on one computer, paste on another.</source>
        <translation>Copy on one computer, paste on another.</translation>
    </message>
    <message id="settings.clipboard.title">
        <source>Clipboard</source>
        <translation>Clipboard</translation>
    </message>
    <message id="settings.crashReporting.hint">
        <source>Send anonymous crash reports to help fix problems.</source>
        <translation>Send anonymous crash reports to help fix problems.</translation>
    </message>
    <message id="settings.crashReporting.restart">
        <source>Takes effect after Trevalo restarts.</source>
        <translation>Takes effect after Trevalo restarts.</translation>
    </message>
    <message id="settings.crashReporting.title">
        <source>Crash reports</source>
        <translation>Crash reports</translation>
    </message>
    <message id="settings.experimental.cornerTilt">
        <source>Corner tilt</source>
        <translation>Corner tilt</translation>
    </message>
    <message id="settings.experimental.cornerTilt.hint">
        <source>Tilt the glimmet at screen corners.</source>
        <translation>Tilt the glimmet at screen corners.</translation>
    </message>
    <message id="settings.experimental.physicalGlimmetSize">
        <source>Physical glimmet size</source>
        <translation>Physical glimmet size</translation>
    </message>
    <message id="settings.experimental.physicalGlimmetSize.hint">
        <source>Keep glimmets the same physical size on every screen.</source>
        <translation>Keep glimmets the same physical size on every screen.</translation>
    </message>
    <message id="settings.experimental.title">
        <source>Experimental</source>
        <translation>Experimental</translation>
    </message>
    <message id="settings.keyboard.change">
        <source>Change…</source>
        <translation>Change…</translation>
    </message>
    <message id="settings.keyboard.custom">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="settings.keyboard.detected">
        <source>Detected: %1</source>
        <translation>Detected: %1</translation>
    </message>
    <message id="settings.keyboard.layoutToggle">
        <source>Layout toggle</source>
        <translation>Layout toggle</translation>
    </message>
    <message id="settings.keyboard.notDetected">
        <source>None detected</source>
        <translation>None detected</translation>
    </message>
    <message id="settings.keyboard.recording">
        <source>Press the keys…</source>
        <translation>Press the keys…</translation>
    </message>
    <message id="settings.keyboard.title">
        <source>Keyboard</source>
        <translation>Keyboard</translation>
    </message>
    <message id="settings.keyboard.useDetected">
        <source>Use Detected</source>
        <translation>Use Detected</translation>
    </message>
    <message id="settings.listen.apply">
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message id="settings.listen.current">
        <source>Listening on %1</source>
        <translation>Listening on %1</translation>
    </message>
    <message id="settings.listen.hint">
        <source>Where this computer listens for the group.</source>
        <translation>Where this computer listens for the group.</translation>
    </message>
    <message id="settings.listen.invalid">
        <source>That listen address isn’t valid.</source>
        <translation>That listen address isn’t valid.</translation>
    </message>
    <message id="settings.listen.placeholder">
        <source>host:port</source>
        <translation>host:port</translation>
    </message>
    <message id="settings.listen.title">
        <source>Listen address</source>
        <translation>Listen address</translation>
    </message>
    <message id="settings.moving.cornerDrift">
        <source>Corner drift</source>
        <translation>Corner drift</translation>
    </message>
    <message id="settings.moving.cornerDrift.hint">
        <source>Let the pointer slip past screen corners.</source>
        <translation>Let the pointer slip past screen corners.</translation>
    </message>
    <message id="settings.moving.speed">
        <source>Crossing speed</source>
        <translation>Crossing speed</translation>
    </message>
    <message id="settings.moving.speed.fast">
        <source>Fast</source>
        <translation>Fast</translation>
    </message>
    <message id="settings.moving.speed.hint">
        <source>How fast the glimmet plays at a crossing.</source>
        <translation>How fast the glimmet plays at a crossing.</translation>
    </message>
    <message id="settings.moving.speed.slow">
        <source>Slow</source>
        <translation>Slow</translation>
    </message>
    <message id="settings.moving.systemTransitions">
        <source>System transitions</source>
        <translation>System transitions</translation>
    </message>
    <message id="settings.moving.systemTransitions.hint">
        <source>Use the desktop’s own transitions.</source>
        <translation>Use the desktop’s own transitions.</translation>
    </message>
    <message id="settings.moving.title">
        <source>Moving between computers</source>
        <translation>Moving between computers</translation>
    </message>
    <message id="settings.scope.group">
        <source>Whole group</source>
        <translation>Whole group</translation>
    </message>
    <message id="settings.scope.thisMac">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="settings.uninstall.button">
        <source>Uninstall…</source>
        <translation>Uninstall…</translation>
    </message>
    <message id="settings.uninstall.confirm.button">
        <source>Uninstall</source>
        <translation>Uninstall</translation>
    </message>
    <message id="settings.uninstall.confirm.message">
        <source>The background service is removed from this computer.</source>
        <translation>The background service is removed from this computer.</translation>
    </message>
    <message id="settings.uninstall.confirm.title">
        <source>Uninstall Trevalo’s background service?</source>
        <translation>Uninstall Trevalo’s background service?</translation>
    </message>
    <message id="settings.uninstall.error.unregister">
        <source>The service couldn’t be unregistered: %1</source>
        <translation>The service couldn’t be unregistered: %1</translation>
    </message>
    <message id="settings.uninstall.hint">
        <source>Removes the background service from this computer.</source>
        <translation>Removes the background service from this computer.</translation>
    </message>
    <message id="settings.uninstall.title">
        <source>Uninstall</source>
        <translation>Uninstall</translation>
    </message>
    <message id="status.card.online">
        <source>%L1 of %L2 online</source>
        <translation>%L1 of %L2 online</translation>
    </message>
    <message id="status.card.thisMacTag">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="status.card.unavailable">
        <source>Start the background service to share input.</source>
        <translation>Start the background service to share input.</translation>
    </message>
    <message id="status.card.waitingForApproval">
        <source>A member of the group has to approve this computer.</source>
        <translation>A member of the group has to approve this computer.</translation>
    </message>
    <message id="status.chip.controlOnly">
        <source>Control only</source>
        <translation>Control only</translation>
    </message>
    <message id="status.chip.couldNotStart">
        <source>Could not start</source>
        <translation>Could not start</translation>
    </message>
    <message id="status.chip.inputUnavailable">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="status.chip.onlyThisMac">
        <source>Only this computer</source>
        <translation>Only this computer</translation>
    </message>
    <message id="status.chip.paused">
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message id="status.chip.sharing">
        <source>Sharing · %L1 of %L2</source>
        <translation>Sharing · %L1 of %L2</translation>
    </message>
    <message id="status.chip.sharingUncounted">
        <source>Sharing</source>
        <translation>Sharing</translation>
    </message>
    <message id="status.chip.unavailable">
        <source>Unavailable</source>
        <translation>Unavailable</translation>
    </message>
    <message id="status.chip.waitingForApproval">
        <source>Waiting for approval</source>
        <translation>Waiting for approval</translation>
    </message>
    <message id="status.device.thisMac">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="status.popover.devicesOnline">
        <source>Computers online</source>
        <translation>Computers online</translation>
    </message>
    <message id="status.popover.devicesOnline.value">
        <source>%L1 of %L2</source>
        <translation>%L1 of %L2</translation>
    </message>
    <message id="status.popover.fixPermissions">
        <source>Fix Input Access…</source>
        <translation>Fix Input Access…</translation>
    </message>
    <message id="status.popover.focusNode">
        <source>Pointer on</source>
        <translation>Pointer on</translation>
    </message>
    <message id="status.popover.inputSource">
        <source>Input from</source>
        <translation>Input from</translation>
    </message>
    <message id="status.popover.pauseSharing">
        <source>Pause Sharing</source>
        <translation>Pause Sharing</translation>
    </message>
    <message id="status.popover.resume">
        <source>Resume Sharing</source>
        <translation>Resume Sharing</translation>
    </message>
    <message id="status.titlebar.showSidebar">
        <source>Shows the sidebar.</source>
        <translation>Shows the sidebar.</translation>
    </message>
    <message id="status.warning.accessibilityMissing">
        <source>The background service has no access to the keyboard and pointer.</source>
        <translation>The background service has no access to the keyboard and pointer.</translation>
    </message>
    <message id="status.warning.accessibilityMissing.short">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="status.warning.controlOnly">
        <source>This computer can control others but can’t be controlled.</source>
        <translation>This computer can control others but can’t be controlled.</translation>
    </message>
    <message id="status.warning.controlOnly.short">
        <source>Control only</source>
        <translation>Control only</translation>
    </message>
    <message id="status.warning.couldNotStart">
        <source>Sharing could not start: %1</source>
        <translation>Sharing could not start: %1</translation>
    </message>
    <message id="tabs.arrangement">
        <source>Arrangement</source>
        <translation>Arrangement</translation>
    </message>
    <message id="tabs.feedback">
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message id="tabs.glimmet">
        <source>Glimmet</source>
        <translation>Glimmet</translation>
    </message>
    <message id="tabs.group">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="tabs.group.requests">
        <source>Group, %L1 join requests waiting</source>
        <translation>Group, %L1 join requests waiting</translation>
    </message>
    <message id="tabs.settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="update.indicator.help">
        <source>Trevalo %1 is available</source>
        <translation>Trevalo %1 is available</translation>
    </message>
    <message id="update.popover.download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="update.popover.noNotes">
        <source>No release notes.</source>
        <translation>No release notes.</translation>
    </message>
    <message id="update.popover.notes">
        <source>What’s new</source>
        <translation>What’s new</translation>
    </message>
    <message id="update.popover.title">
        <source>Update available</source>
        <translation>Update available</translation>
    </message>
    <message id="update.popover.version">
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
</TS>

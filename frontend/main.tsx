import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { db } from './database/db';
import { hashClearCredentials } from './accounts/accountStore';
import { accountSeeding } from './accounts/seededAccounts';
import { cleanUpOldDatabases } from './database/cleanUp';
import { installDesktopBridge } from './frame/desktopBridge';
import { seedingAfterFirstPaint } from './frame/afterFirstPaint';
import { App } from './frame/App';
import { StartFailureBoundary } from './frame/StartFailureBoundary';
import { UpgradeScreen } from './frame/UpgradeScreen';
import { watchUpgrade } from './frame/upgradeState';
import './styles.css';

// The database creates the initial accounts that this module gives it, hashed once the first
// screen is drawn.
db.giveAccountSeeding(seedingAfterFirstPaint(accountSeeding));
// Every opening first hashes what an older build or an old backup left in the clear.
db.giveCredentialPass(hashClearCredentials);
// Followed from before the first opening, which upgrades an older database.
const upgrade = watchUpgrade(db);

// Order matters: the clean-up may sign out an earlier build's user before App reads it, and
// the bridge must exist at the first drawing so that the title bar shows at once.
cleanUpOldDatabases();
installDesktopBridge();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <StartFailureBoundary>
      <App />
    </StartFailureBoundary>
    <UpgradeScreen watch={upgrade} />
  </StrictMode>,
);

-- stock, empty text, all sorts, enabled goods
-- expect: query
 select G_id,G_Sort,G_Name,G_Unit,G_Bz,P_Price,S_Price,S_Amount,Cost_Price,G_State,Cost_Price*S_Amount as cb,S_Price*S_Amount as xs from Goods where (G_id like '%%' or G_Name like '%%' or G_Shorthand like '%%') and G_State=1
GO
-- stock, quoted text, one sort, disabled goods shown
-- expect: query
 select G_id,G_Sort,G_Name,G_Unit,G_Bz,P_Price,S_Price,S_Amount,Cost_Price,G_State,Cost_Price*S_Amount as cb,S_Price*S_Amount as xs from Goods where (G_id like '%Kellogg''s%' or G_Name like '%Kellogg''s%' or G_Shorthand like '%Kellogg''s%') and G_Sort='食品'
GO
